// SPDX-License-Identifier: GPL-2.0-or-later
#include "question/np_panel.h"

#include <cstring>

#include "data/d_fsys.h"
#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/kgi.h"

using pc98::sj;

namespace {

int row_top(int i) { return NenpyouPanel::ROW_TOP + NenpyouPanel::ROW_PITCH * i; }

// The same text a second time one pixel to the right.
void bold(int x, int y, int colour, const char* s) {
  KGI g;
  g.gsay(0, x, y, colour, s);
  g.gsay(0, x + 1, y, colour, s);
}

void say(int x, int y, int colour, const char* s) {
  KGI g;
  g.gsay(0, x, y, colour, s);
}

void title_box() {
  KGIbit b;
  b.box(10, 34, 340, 60, 11, 12, 1);
}

void title() {
  title_box();
  say(20, 38, 4, sj(" コヨミマスター   Mirol Company         "));
}

// The message line of the latest mark; the repaint takes the title line with it.
void title_message(const char* s) {
  title_box();
  say(20, 62, 4, s);
}

void info_line(int y, int level, const char* era) {
  KGIbit b;
  b.box(352, y - 8, 279, 36, 2, 3, 1);
  say(500, y, 10, sj("重要度"));
  say(380, y, 4, era);
  const char* stars = nullptr;
  switch (level) {
    case 0: stars = sj("★★★"); break;
    case 1: stars = sj("★★  "); break;
    case 2: stars = sj("★    "); break;
    default: break;
  }
  if (stars) say(560, y, 10, stars);
}

void prompt(int y, int h, const char* ask, const char* hint) {
  KGIbit b;
  b.box(352, y, 279, h, 2, 3, 1);
  bold(364, y + 8, 10, ask);
  say(364, y + 35, 4, hint);
}

constexpr Palette kQuestionPalette{{
    {5, 5, 5},
    {0, 0, 1},
    {1, 3, 2},
    {0, 6, 3},
    {12, 12, 14},
    {4, 5, 9},
    {7, 7, 10},
    {8, 6, 6},
    {6, 6, 8},
    {1, 2, 6},
    {13, 12, 1},
    {5, 3, 0},
    {13, 5, 4},
    {2, 3, 3},
    {10, 5, 4},
    {0, 0, 5},
}};

}  // namespace

void NenpyouPanel::p_qpal() { KGI().gpal(kQuestionPalette); }

void NenpyouPanel::p_draw(int form) {
  switch (form) {
    case FORMAT_NENGOU: p_nengou(); break;
    case FORMAT_JIKEN: p_jiken(); break;
    case FORMAT_ITIMON: p_itimon(); break;
    default: break;
  }
}

void NenpyouPanel::p_nengou() {
  title();
  prompt(34, 62, sj("テンキーから年号を入力して下さい"), sj("DEL全取り消し・BS１字取り消し"));
  p_draw_nenpyou();
  KGIbit b;
  b.box(352, 97, 279, 50, 15, 5, 1);
  b.box(352, 148, 279, 36, 2, 3, 1);
}

void NenpyouPanel::p_jiken() {
  title();
  prompt(34, 60, sj("年号にあうことがらを選んで下さい"), sj("↑↓移動ﾘﾀｰﾝ OR ﾏｳｽ移動左ｸﾘｯｸ"));
  p_draw_nenpyou();
  draw_jiken_table();
}

void NenpyouPanel::p_itimon() {
  title();
  prompt(10, 62, sj("語群から解答を選んで下さい"), sj("↑↓移動ﾘﾀｰﾝ OR ﾏｳｽ移動左ｸﾘｯｸ"));
  p_draw_nenpyou();
  KGIbit b;
  b.box(352, 74, 279, 100, 8, 5, 13);
  draw_itimon();
}

void NenpyouPanel::p_draw_nenpyou() {
  for (int i = 0; i < ROWS; ++i) {
    draw_nengou(i);
    draw_jiken(i, 8);
    draw_pointer(i, 8);
  }
}

void NenpyouPanel::draw_pointer(int i, int colour) {
  KGIbit b;
  b.box(10, row_top(i), 12, 22, colour, 6, 13);
}

void NenpyouPanel::draw_nengou(int i) {
  KGIbit b;
  b.box(22, row_top(i), 48, 22, 9, 5, 13);
}

void NenpyouPanel::write_nengou(int i, const char* s) {
  // A three-digit year stands one character further right, under the last three of four.
  bold(std::strlen(s) == 4 ? 29 : 37, row_top(i) + 3, 4, s);
}

void NenpyouPanel::draw_jiken(int i, int colour) {
  KGIbit b;
  b.box(70, row_top(i), 280, 22, colour, 6, 13);
}

void NenpyouPanel::write_jiken(int i, const char* s) { bold(73, row_top(i) + 3, 4, s); }

void NenpyouPanel::write_O(int i) {
  title_message(sj(" コヨミマスター  [ESC]で途中終了できます"));
  KGIbit b;
  b.box(10, row_top(i), 12, 22, 8, 6, 13);
  bold(11, row_top(i) + 3, 12, "O");
}

void NenpyouPanel::write_X(int i) {
  title_message(sj(" 間違えました。入れ直して下さい。      "));
  KGIbit b;
  b.box(10, row_top(i), 12, 22, 12, 6, 13);
  bold(12, row_top(i) + 3, 13, "X");
}

void NenpyouPanel::write_sankaku(int i) {
  KGIbit b;
  b.box(10, row_top(i), 12, 22, 8, 6, 13);
  // A dash two pixels thick.
  say(12, row_top(i) + 3, 9, "-");
  say(12, row_top(i) + 4, 9, "-");
}

void NenpyouPanel::draw_jiken_table() {
  KGIbit b;
  b.box(352, 96, 279, 240, 15, 5, 13);
}

void NenpyouPanel::write_jiken_table(int r_, const char* s) {
  bold(367, TABLE_TOP + 20 * r_, 4, s);
}

void NenpyouPanel::write_jiken_table_clr(int r_, const char* s) {
  bold(367, TABLE_TOP + 20 * r_, 8, s);
}

void NenpyouPanel::draw_itimon() {
  KGIbit b;
  b.box(352, 176, 279, 138, 8, 5, 13);
  b.box(352, 308, 279, 36, 2, 3, 1);
}

void NenpyouPanel::write_itimon(const char* s) {
  // The window over the question box wraps the text at its edge.
  pc98::window(47, 5, 74, 9);
  pc98::clrscr();
  pc98::textcolor(7);
  pc98::gotoxy(1, 1);
  pc98::cputs(s);
  pc98::window(1, 1, 80, 20);
}

void NenpyouPanel::write_nengou_inf(int level, const char* era) { info_line(156, level, era); }

void NenpyouPanel::write_itimon_inf(int level, const char* era) { info_line(316, level, era); }
