// SPDX-License-Identifier: GPL-2.0-or-later
// The top menu screen: frame, title bar and settings boxes, era list, legend, chart cells and
// the eight command buttons.
#pragma once

#include <cstdint>

#include "data/range_labels.h"
#include "ui/panel.h"

// The top menu's commands, in button order.
enum MenuCommand : int16_t {
  MENU_START = 0,   // 進行
  MENU_END = 1,     // 終了, also ESC
  MENU_ERAS = 2,    // 時代範囲
  MENU_RANGE = 3,   // 重要度範囲
  MENU_MODE = 4,    // 問題ﾓｰﾄﾞ
  MENU_FORMAT = 5,  // 設問形式
  MENU_SOUND = 6,   // 効果音
  MENU_CLEAR = 7,   // 記録消去
  MENU_COMMANDS = 8,
};

// The chart area holds this many cells of the full width (15 columns of 20); more admitted
// items than that are drawn as narrow cells, 30 columns of 20, so that every item of the largest
// chronology is on one screen.
constexpr int CHART_ROWS = 20;
constexpr int CHART_FULL_CELLS = 15 * CHART_ROWS;

class NenpyouMenu : public Panel {
 public:
  void menu_pal();
  void draw();
  void logo();
  // The command chosen, or the scanner's command when a key ended the menu without a choice.
  int top(int mouse);
  void menuinf(int mode, int format, int range, int sound, const RangeLabels& ranges);
  void clr();
  // Chart cell n, columns of 20; narrow when more than CHART_FULL_CELLS are shown.
  void nengo_view(int n, int fill, int line, bool narrow = false);
  void lesinf(int fill, int row, const char* name);
  void lesmenu_on();
  void lesmenu_of();
};
