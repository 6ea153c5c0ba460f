// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/kgi.h"

#include "pc98/bgi.h"
#include "pc98/console.h"

void KGI::screen_0() {
  pc98::setvisualpage(0);
  pc98::setactivepage(0);
}

void KGI::screen_1() {
  pc98::setvisualpage(1);
  pc98::setactivepage(1);
}

void KGI::screen_2() {
  pc98::setvisualpage(0);
  pc98::setactivepage(1);
}

void KGI::gpal(int index, int r, int g, int b) {
  if (index < 0 || index > 15) return;  // the palette has 16 entries; nothing else to change
  pc98::palettetype pal;
  pc98::getpalette(&pal);
  pc98::setrgbpalette(pal.colors[index], r, g, b);
}

void KGI::gpal(const Palette& palette) {
  for (int i = 0; i < 16; ++i) {
    const int* rgb = palette.levels[i];
    gpal(i, rgb[0], rgb[1], rgb[2]);
  }
}

void KGI::gpaldark() {
  for (int i = 0; i < 16; ++i) gpal(i, 0, 0, 0);
}

void KGI::gsay(const char* text) {
  switch (font) {
    case 0: pc98::settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, 1); break;
    case 1: pc98::settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, 2); break;
    case 7: pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4); break;
    default: break;  // no such style: the last one stays
  }
  pc98::setcolor(col);
  pc98::moveto(x, y);
  pc98::outtext(text);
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
  pc98::cleardevice();
  // Black first, so the switch to page 1 shows nothing.
  gpaldark();
  screen_1();
  pc98::cleardevice();
  pc98::con() << "\x1b[m" << std::flush;
  pc98::setbkcolor(0);
  pc98::clrscr();
  pc98::closegraph();
}
