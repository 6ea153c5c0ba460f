// Stand-in until the top menu is drawn: the palette and the chart cells are real; the frame,
// buttons and boxes come later, and a command is a key: Return 進行, ESC 終了, 1-7 the
// command of that number.
#include "app/np_menu.h"

#include "pc98/bios.h"
#include "ui/kgi.h"

void NenpyouMenu::menu_pal() {
  static const int levels[16][3] = {
      {5, 5, 5},   {0, 0, 1},  {1, 9, 1},  {4, 14, 5}, {12, 12, 14}, {4, 5, 9}, {10, 8, 10}, {12, 8, 7},
      {6, 6, 8},   {1, 3, 7},  {13, 9, 5}, {10, 3, 2}, {13, 5, 4},   {2, 3, 3}, {10, 5, 4},  {5, 5, 6},
  };
  KGI g;
  for (int i = 0; i < 16; ++i) g.gpal(i, levels[i][0], levels[i][1], levels[i][2]);
}

void NenpyouMenu::draw() {}
void NenpyouMenu::logo() {}

int NenpyouMenu::top(int mouse) {
  (void)mouse;
  for (;;) {
    int key = pc98::kb_wait() >> 8;
    if (key == pc98::K_RETURN) return 0;
    if (key == pc98::K_ESC) return 1;
    if (key >= pc98::K_1 && key <= pc98::K_7) return key - pc98::K_1 + 1;
  }
}

void NenpyouMenu::menuinf(int mode, int format, int range, int sound) {
  (void)mode, (void)format, (void)range, (void)sound;
}

void NenpyouMenu::clr() {}

void NenpyouMenu::nengo_view(int n, int fill, int line) {
  KGIbit b;
  b.box(108 + 27 * (n / 20), 60 + 14 * (n % 20), 25, 12, fill, line, 13);
}

void NenpyouMenu::lesinf(int fill, int row, const char* name) { (void)fill, (void)row, (void)name; }
void NenpyouMenu::lesmenu_on() {}
void NenpyouMenu::lesmenu_of() {}
