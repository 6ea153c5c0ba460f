// Stand-in until the question screen is drawn: the palette is set, nothing else is drawn yet
// (the panels come later).
#include "question/np_panel.h"

#include "ui/kgi.h"

void NenpyouPanel::p_qpal() {
  static const int levels[16][3] = {
      {5, 5, 5},   {0, 0, 1}, {1, 3, 2}, {0, 6, 3},  {12, 12, 14}, {4, 5, 9}, {7, 7, 10}, {8, 6, 6},
      {6, 6, 8},   {1, 2, 6}, {13, 12, 1}, {5, 3, 0}, {13, 5, 4},  {2, 3, 3}, {10, 5, 4}, {0, 0, 5},
  };
  KGI g;
  for (int i = 0; i < 16; ++i) g.gpal(i, levels[i][0], levels[i][1], levels[i][2]);
}

void NenpyouPanel::p_draw(int form) {
  switch (form) {
    case 0: p_nengou(); break;
    case 1: p_jiken(); break;
    case 2: p_itimon(); break;
    default: break;
  }
}

void NenpyouPanel::p_nengou() {}
void NenpyouPanel::p_jiken() {}
void NenpyouPanel::p_itimon() {}
void NenpyouPanel::p_draw_nenpyou() {}
void NenpyouPanel::draw_pointer(int, int) {}
void NenpyouPanel::draw_nengou(int) {}
void NenpyouPanel::write_nengou(int, const char*) {}
void NenpyouPanel::draw_jiken(int, int) {}
void NenpyouPanel::write_jiken(int, const char*) {}
void NenpyouPanel::write_O(int) {}
void NenpyouPanel::write_X(int) {}
void NenpyouPanel::write_sankaku(int) {}
void NenpyouPanel::draw_jiken_table() {}
void NenpyouPanel::write_jiken_table(int, const char*) {}
void NenpyouPanel::write_jiken_table_clr(int, const char*) {}
void NenpyouPanel::draw_itimon() {}
void NenpyouPanel::write_itimon(const char*) {}
void NenpyouPanel::write_nengou_inf(int, const char*) {}
void NenpyouPanel::write_itimon_inf(int, const char*) {}
