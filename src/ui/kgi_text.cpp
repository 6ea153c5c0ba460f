// SPDX-License-Identifier: GPL-2.0-or-later
#include <iomanip>

#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/kgi.h"

namespace {

// What follows ESC for each text colour number; nothing for numbers no screen uses.
const char* colour_sequence(int n) {
  switch (n) {
    case 0: return "[30m";
    case 1: return "[31m";
    case 2: return "[32m";
    case 3: return "[33m";
    case 4: return "[34m";
    case 5: return "[35m";
    case 6: return "[36m";
    case 7: return "[m";
    case 10: return "[40m";
    case 11: return "[41m";
    case 12: return "[42m";
    case 13: return "[43m";
    case 14: return "[44m";
    case 15: return "[45m";
    case 16: return "[46m";
    default: return nullptr;
  }
}

}  // namespace

TView::TView() : buf(std::make_unique<char[]>(BUF_SIZE)) {}

void TView::tcol(int n) {
  const char* seq = colour_sequence(n);
  if (seq) pc98::con() << '\x1b' << seq << std::flush;
}

void TView::tsay() {
  tcol(col);
  pc98::gotoxy(x, y);
  std::ostream& out = pc98::con();
  out << std::left;
  if (width == 0)
    out << buf.get();
  else
    out << std::setw(width) << buf.get();
  out.flush();
}

void TView::tsay(int x_, int y_, const char* text) {
  pc98::copy_bounded(buf.get(), BUF_SIZE, text);
  x = static_cast<int16_t>(x_);
  y = static_cast<int16_t>(y_);
  tsay();
}

void TView::tnclr(int x_, int y_, int n) {
  std::ostream& out = pc98::con();
  out << std::left;
  tcol(0);
  pc98::gotoxy(x_, y_);
  out << std::setw(n) << " " << std::flush;
}

void MesFrm::lin(int col, int row, int w, int fill, int light, int dark, int tc, const char* text) {
  int x = (col - 1) * 8;
  int y = (row - 1) * 20;
  KGIbit g;
  g.box(x, y, w * 8, 18, fill, light, dark);
  g.gsay(0, x + 8, y + 2, tc, text);
}

void MesFrm::win(int col, int row, int w, int h, int fill, int light, int dark) {
  KGIbit g;
  g.box((col - 1) * 8, (row - 1) * 20, w * 8, h * 20 - 2, fill, light, dark);
}

void MesWin::lin(int col, int row, int w, int frame, int fill, int tc, const char* text) {
  KGIbit g;
  g.tbox(col, row, w, 1, frame, fill);
  TView t;
  // One cell more than the box: the blank is black, so it shows the graphics beside the box.
  t.tnclr(col + 1, row, w);
  t.tgetc(tc);
  t.tgetw(w - 1);
  t.tsay(col + 1, row, text);
}
