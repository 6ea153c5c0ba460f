// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics kernel: BGI-named calls over two 640 x 400 pages of 16 palette colours.
// Everything is clipped to the page; no call writes outside its buffers whatever its arguments.
#pragma once

namespace pc98 {

// initgraph driver numbers and graphresult codes.
enum { DETECT = 0 };
enum {
  grOk = 0,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grFontNotFound = -8
};
enum { grError = -11 };  // an argument the call does not take

// Text styles: fonts and direction.
enum { DEFAULT_FONT = 0, SCRIPT_FONT = 5 };
enum { HORIZ_DIR = 0 };
enum { USER_CHAR_SIZE = 0 };

// Fill styles (8 x 8 patterns anchored to the page) and line styles.
enum { EMPTY_FILL = 0, SOLID_FILL = 1, INTERLEAVE_FILL = 9 };
enum { SOLID_LINE = 0 };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum { COPY_PUT = 0 };

// What registerfarbgidriver and registerbgifont are given: the PC-98 driver (its glyphs) and the
// stroked script font. Registration loads the font files; a missing file gives a negative result
// and a message on standard error that names the Debian package to install.
struct BgiDriver {
  const char* name;
};
struct BgiFont {
  const char* name;
};
extern BgiDriver pc98_driver;
extern BgiFont script_font;

int registerfarbgidriver(BgiDriver& driver);
int registerbgifont(BgiFont& font);  // returns the font number (SCRIPT_FONT) or a negative error

// driver: DETECT; mode receives the mode; path is ignored. Fails (graphresult() != grOk) when the
// host cannot open a display.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();  // the result of the last failing call, reset to grOk when read
void closegraph();

void setvisualpage(int page);
void setactivepage(int page);

struct palettetype {
  unsigned char size;
  signed char colors[16];
};
void getpalette(palettetype* palette);
// colornum is a hardware colour from getpalette; r, g, b are levels 0-15. Pixels already drawn
// change colour at once.
void setrgbpalette(int colornum, int r, int g, int b);

void settextstyle(int font, int direction, int charsize);
void setusercharsize(int multx, int divx, int multy, int divy);
void setcolor(int colour);
int getcolor();
void setbkcolor(int colour);
void moveto(int x, int y);
// Text drawn with its top-left corner at the current position, which then moves right by
// textwidth. DEFAULT_FONT draws Shift-JIS: half-width 8 x 16, full-width 16 x 16, times charsize.
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

void setfillstyle(int pattern, int colour);
void setlinestyle(int style, unsigned pattern, int thickness);

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // 0 outside the page
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);  // filled with the fill style, no outline
// Angles in degrees counter-clockwise from +x; both end points are drawn.
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
// 4-connected fill with the fill style, bounded by pixels of the border colour; nothing when the
// seed lies on the border colour or outside the page.
void floodfill(int x, int y, int border);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

void cleardevice();  // the active page, in the background colour

}  // namespace pc98
