// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/np_menu.h"

#include "data/score_class.h"
#include "pc98/bgi.h"
#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/base.h"
#include "ui/kgi.h"
#include "ui/np_scan.h"

namespace {

constexpr int BUTTONS = MENU_COMMANDS;
constexpr int BUTTON_X = 540, BUTTON_Y = 20, BUTTON_DY = 40, BUTTON_W = 80, BUTTON_H = 16;

struct Button {
  int fill, highlight;
  const char* label;
};

const Button kButtons[BUTTONS] = {
    {2, 3, " 進   行  "},  {11, 12, " 終   了  "}, {9, 5, " 時代範囲 "},  {9, 5, "重要度範囲 "},
    {9, 5, " 問題ﾓｰﾄﾞ  "}, {9, 5, " 設問形式  "},  {9, 5, " 効 果 音  "}, {9, 5, " 記録消去"},
};

constexpr int LEGEND_Y = 280, LEGEND_STEP = 20;

// A settings box on the title bar, and where its label goes.
struct SettingBox {
  int box_x, box_w, text_x;
};

const SettingBox kFormatBox{180, 86, 188}, kRangeBox{268, 90, 274}, kModeBox{360, 80, 372},
    kSoundBox{442, 40, 446};
constexpr int SETTING_Y = 22, SETTING_H = 24, SETTING_TEXT_Y = 25;

const char* const kFormats[] = {" 年  号", "並べかえ", "１問１答"};
const char* const kModes[] = {"練習ﾓｰﾄﾞ", "試験ﾓｰﾄﾞ"};  // by whether siken_mode is 1
const char* const kSounds[] = {"音無", "音有"};         // by whether sound_on is nonzero

constexpr const char* kLessonHelp = "ｽﾍﾟｰｽ選択,HCLR全選択,DEL全解除,ﾘﾀｰﾝ確定";

// The help line: a box on text row 19 with its text on the text screen.
void help_line(int fill, const char* text) {
  MesWin w;
  w.lin(24, 19, 41, 4, fill, 7, text);
}

const char* blank_help() { return "                                       "; }  // 39 blanks

// Every label of a box in the box colour, which rubs out the old one, then the current one.
void setting(const SettingBox& b, const char* const* labels, int n, int current) {
  KGI g;
  for (int i = 0; i < n; ++i) g.gsay(0, b.text_x, SETTING_TEXT_Y, 15, pc98::sj(labels[i]));
  if (current >= 0 && current < n)
    g.gsay(0, b.text_x, SETTING_TEXT_Y, 4, pc98::sj(labels[current]));
}

template <size_t N>
void setting(const SettingBox& b, const char* const (&labels)[N], int current) {
  setting(b, labels, static_cast<int>(N), current);
}

// The narrow cells of a long chart: 12 pixels wide at a 14-pixel step, from x = 100.
constexpr int NARROW_X = 100, NARROW_STEP = 14, NARROW_W = 12;

constexpr Palette kMenuPalette{{
    {5, 5, 5},
    {0, 0, 1},
    {1, 9, 1},
    {4, 14, 5},
    {12, 12, 14},
    {4, 5, 9},
    {10, 8, 10},
    {12, 8, 7},
    {6, 6, 8},
    {1, 3, 7},
    {13, 9, 5},
    {10, 3, 2},
    {13, 5, 4},
    {2, 3, 3},
    {10, 5, 4},
    {5, 5, 6},
}};

}  // namespace

void NenpyouMenu::menu_pal() { KGI().gpal(kMenuPalette); }

void NenpyouMenu::draw() {
  pc98::clrscr();
  KGIbit b;
  b.gakubuti(5, 5, 630, 390, 5, 13, 8, 4, 4);
  for (int i = 0; i < BUTTONS; ++i) {
    int bx = BUTTON_X, by = BUTTON_Y + BUTTON_DY * i;
    b.shadow(bx, by, BUTTON_W, BUTTON_H, 10, 13);
    b.rbox(bx, by, BUTTON_W, BUTTON_H, 5, 1, kButtons[i].fill);
    b.rboxhilight(bx, by, BUTTON_W, BUTTON_H, 5, kButtons[i].highlight);
    b.rboxdarkpart(bx, by, BUTTON_W, BUTTON_H, 5, 1);
  }
  help_line(13, blank_help());
  for (int i = 0; i < SCORE_CLASS_COUNT; ++i) {
    const ScoreClassLook& l = SCORE_CLASSES[i];
    int row_y = LEGEND_Y + LEGEND_STEP * i;
    b.box(20, row_y, 70, 18, l.fill, l.light, 13);
    b.gsay(0, 22, row_y + 1, 4, pc98::sj(l.legend));
  }
}

void NenpyouMenu::logo() {
  KGIbit b;
  b.box(20, 10, 490, 40, 9, 5, 1);
  // Written twice a pixel apart: a bolder title.
  b.gsay(0, 38, 25, 10, pc98::sj("コヨミマスター"));
  b.gsay(0, 39, 25, 10, pc98::sj("コヨミマスター"));
  for (const SettingBox* s : {&kFormatBox, &kRangeBox, &kModeBox, &kSoundBox})
    b.box(s->box_x, SETTING_Y, s->box_w, SETTING_H, 15, 5, 1);
  b.sbox(555, 335, 70, 50, 13, 0, 1);
  b.gsay(7, 560, 340, 10, "Mirol");
}

int NenpyouMenu::top(int mouse) {
  x = BUTTON_X;
  y = BUTTON_Y;
  dy = BUTTON_DY;
  col = 4;
  for (int i = 0; i < BUTTONS; ++i) msay_y(i, pc98::sj(kButtons[i].label));
  Scan scan;
  scan.getismouse(mouse);
  scan.gettagcol(13);
  scan.getmestype(NOTE_MENU);
  scan.set(67, 2, 0, 2, 0, 20, BUTTONS, SCAN_MENU);
  scan.items(0, -6, 104, 32);  // a button with its shadow, from its tag on
  int chosen = scan.kscan(MENU_START);
  return scan.saycmd() != CMD_CHOSEN ? scan.saycmd() : chosen;
}

void NenpyouMenu::menuinf(int mode, int format, int range, int sound, const RangeLabels& ranges) {
  setting(kFormatBox, kFormats, format);
  const char* labels[LEVEL_COUNT];
  for (int i = 0; i < LEVEL_COUNT; ++i) labels[i] = ranges.text[i];
  setting(kRangeBox, labels, range);
  setting(kModeBox, kModes, mode == 1 ? 1 : 0);
  setting(kSoundBox, kSounds, sound != 0 ? 1 : 0);
}

void NenpyouMenu::clr() {
  pc98::setfillstyle(pc98::SOLID_FILL, 8);
  pc98::bar(95, 59, 525, 359);
}

void NenpyouMenu::nengo_view(int n, int fill, int line, bool narrow) {
  KGIbit b;
  const int column = n / CHART_ROWS, cell_y = 60 + 14 * (n % CHART_ROWS);
  if (narrow)
    b.box(NARROW_X + NARROW_STEP * column, cell_y, NARROW_W, 12, fill, line, 13);
  else
    b.box(108 + 27 * column, cell_y, 25, 12, fill, line, 13);
}

void NenpyouMenu::lesinf(int fill, int row, const char* name) {
  KGIbit b;
  b.box(20, 60 + 20 * row, 70, 18, fill, 7, 1);
  b.gsay(0, 22, 61 + 20 * row, 4, name);
}

void NenpyouMenu::lesmenu_on() {
  PlaySound().alarm(0);
  help_line(11, pc98::sj(kLessonHelp));
}

void NenpyouMenu::lesmenu_of() {
  PlaySound().alarm(1);
  help_line(13, blank_help());
}
