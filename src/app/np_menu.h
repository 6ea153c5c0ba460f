// The top menu screen: frame, title bar and settings boxes, era list, legend, chart cells and
// the eight command buttons.
#pragma once

#include "ui/panel.h"

class NenpyouMenu : public Panel {
 public:
  NenpyouMenu() = default;

  void menu_pal();
  void draw();
  void logo();
  // The command chosen: 0 進行, 1 終了, 2-7 the settings commands, or a scanner code (20-26).
  int top(int mouse);
  void menuinf(int mode, int format, int range, int sound);
  void clr();
  void nengo_view(int n, int fill, int line);  // chart cell n, columns of 20
  void lesinf(int fill, int row, const char* name);
  void lesmenu_on();
  void lesmenu_of();
};
