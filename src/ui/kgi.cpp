#include "ui/kgi.h"

#include "pc98/bgi.h"
#include "pc98/console.h"

using namespace pc98;

void KGI::screen_0() {
  setvisualpage(0);
  setactivepage(0);
}

void KGI::screen_1() {
  setvisualpage(1);
  setactivepage(1);
}

void KGI::screen_2() {
  setvisualpage(0);
  setactivepage(1);
}

void KGI::gpal(int index, int r, int g, int b) {
  if (index < 0 || index > 15) return;  // the palette has 16 entries; nothing else to change
  palettetype pal;
  getpalette(&pal);
  setrgbpalette(pal.colors[index], r, g, b);
}

void KGI::gpaldark() {
  for (int i = 0; i < 16; ++i) gpal(i, 0, 0, 0);
}

void KGI::gsay(const char* text) {
  switch (font) {
    case 0: settextstyle(DEFAULT_FONT, HORIZ_DIR, 1); break;
    case 1: settextstyle(DEFAULT_FONT, HORIZ_DIR, 2); break;
    case 7: settextstyle(SCRIPT_FONT, HORIZ_DIR, 4); break;
    default: break;  // no such style: the last one stays
  }
  setcolor(col);
  moveto(x, y);
  outtext(text);
}

void KGI::gsay(int font_, int x_, int y_, int col_, const char* text) {
  ggetfont(font_);
  ggetx(x_);
  ggety(y_);
  ggetc(col_);
  gsay(text);
}

void KGI::gend() {
  screen_0();
  cleardevice();
  // Black first, so the switch to page 1 shows nothing.
  gpaldark();
  screen_1();
  cleardevice();
  con() << "\x1b[m" << std::flush;
  setbkcolor(0);
  clrscr();
  closegraph();
}
