// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/panel.h"

#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/kgi.h"

void Panel::msay_y(int i, const char* text) {
  KGI g;
  g.gsay(0, x, y + i * dy, col, text);
}

void Panel::cinbox(int dr) {
  TView t;
  // A blinking arrow on the first cell, which the field then covers.
  t.tcol(11);
  pc98::gotoxy(x, y + dr);
  pc98::con() << "\x1b[5;35m" << pc98::sj("→") << std::flush;
  t.tgetc(10);
  t.tgetw(10);
  t.tsay(x, y + dr, "__________");
  pc98::gotoxy(x, y + dr);
  t.tcol(7);
}
