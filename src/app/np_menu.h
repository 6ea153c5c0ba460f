// The top menu screen: frame, title bar and settings boxes, era list, legend, chart cells and
// the eight command buttons.
#pragma once

#include <cstdint>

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

class NenpyouMenu : public Panel {
 public:
  void menu_pal();
  void draw();
  void logo();
  // The command chosen, or the scanner's command when a key ended the menu without a choice.
  int top(int mouse);
  void menuinf(int mode, int format, int range, int sound);
  void clr();
  void nengo_view(int n, int fill, int line);  // chart cell n, columns of 20
  void lesinf(int fill, int row, const char* name);
  void lesmenu_on();
  void lesmenu_of();
};
