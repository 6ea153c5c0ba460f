// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics context, the box shapes every screen is built from, the text-screen writer and
// the framed message lines.
#pragma once

#include <cstdint>
#include <memory>

// A whole palette: levels 0-15 of red, green and blue for each of the 16 entries.
struct Palette {
  int levels[16][3];
};

// Pages, palette and text on the graphics plane. Holds only where and how the next text goes;
// pages, palette, style and colour are global graphics state.
class KGI {
 public:
  void screen_0();  // show page 0, draw on page 0
  void screen_1();  // show page 1, draw on page 1
  void screen_2();  // keep page 0 on screen while drawing on page 1

  // Levels 0-15; recolours what is already drawn in that index.
  void gpal(int index, int r, int g, int b);
  void gpal(const Palette& palette);  // every entry, in index order
  void gpaldark();

  void ggetx(int v) { x = static_cast<int16_t>(v); }
  void ggety(int v) { y = static_cast<int16_t>(v); }
  void ggetc(int v) { col = static_cast<int16_t>(v); }
  void ggetfont(int v) { font = static_cast<int16_t>(v); }

  // Style 0: Shift-JIS at size 1; 1: the same at size 2; 7: the script font. Top-left at (x, y).
  void gsay(const char* text);
  void gsay(int font, int x, int y, int col, const char* text);

  // The last graphics call of a run: both pages cleared behind a black palette, text screen
  // cleared with its colour reset, graphics closed.
  void gend();

  // Zero rather than indeterminate until a setter runs.
  int16_t x = 0;
  int16_t y = 0;
  int16_t col = 0;
  int16_t font = 0;
};

// Shapes in pixels on the active page. (x, y) is the top-left corner, w and h the size, so the
// nominal rectangle runs to (x + w, y + h) inclusive. A fill of 0 fills nothing unless noted.
class KGIbit : public KGI {
 public:
  // Two-pixel light edge top and left inside, two-pixel dark edge right and bottom reaching one
  // pixel beyond; the dark edge is drawn last and wins at the corners.
  void box(int x, int y, int w, int h, int fill, int light, int dark);
  // Dotted shadow a tenth of the width out, in colour 13, then the box.
  void sbox(int x, int y, int w, int h, int fill, int light, int dark);
  void shadow(int x, int y, int w, int h, int d, int col);
  // A frame d wide around the box with mitred corners; its four bands are flood filled up to
  // pixels of colour line.
  void gakubuti(int x, int y, int w, int h, int d, int line, int fill, int light, int dark);
  // Rounded button parts: the outline lies r outside the box, the corner centres on its corners.
  void rbox(int x, int y, int w, int h, int r, int line, int fill);
  void rboxhilight(int x, int y, int w, int h, int r, int col);
  void rboxdarkpart(int x, int y, int w, int h, int r, int col);
  // A box on text cells (columns and rows from 1), always filled, outlined in frame.
  void tbox(int col, int row, int w, int h, int frame, int fill);
};

// Coloured, positioned text on the text screen through the console stream. Widths are bytes,
// which are also columns.
class TView {
 public:
  TView();

  // Text colours: 0-6 black..cyan, 7 normal, 10-16 black..cyan in reverse video.
  void tcol(int n);
  void tgetc(int n) { col = static_cast<int16_t>(n); }
  void tgetw(int w) {
    tgetisw(1);
    width = static_cast<int16_t>(w);
  }
  void tgetisw(int v) { isw = static_cast<int16_t>(v); }

  // buf at (x, y) in colour col, padded with blanks to width (0: no padding; longer text whole).
  void tsay();
  // text is cut at 79 bytes, never inside a double-byte character.
  void tsay(int x, int y, const char* text);
  // n blank cells in black from (x, y); at least one.
  void tnclr(int x, int y, int n);

  static constexpr int BUF_SIZE = 80;

  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t col = 0;
  int16_t isw = 0;
  std::unique_ptr<char[]> buf;
};

// Framed lines and windows drawn on the graphics plane, placed on text cells; colours are
// palette indices.
class MesFrm {
 public:
  // A w-cell line 18 pixels high with text one cell in.
  void lin(int col, int row, int w, int fill, int light, int dark, int tc, const char* text);
  // w cells by h rows, two pixels short of the last row so the bottom edge stays in it.
  void win(int col, int row, int w, int h, int fill, int light, int dark);
};

// A boxed line on graphics with its text on the text screen inside it (tc: text colour number).
class MesWin {
 public:
  void lin(int col, int row, int w, int frame, int fill, int tc, const char* text);
};
