// SPDX-License-Identifier: GPL-2.0-or-later
// The year-entry format.
#include <cstring>

#include "question/np_panel.h"
#include "question/np_que.h"

void QuesParts::q_draw_nengou() {
  NenpyouPanel panel;
  for (int i = 0; i < ques.count(); ++i) {
    if (q_level(i) == 0) panel.draw_jiken(i, 7);
    panel.write_jiken(i, ques.q_jiken[i]);
  }
}

void QuesParts::q_redraw_nengou() {
  NenpyouPanel panel;
  // Blank again, so that the year shown after the miss must come from memory.
  for (int i = 0; i < ques.count(); ++i)
    if (mis[i] == 1) panel.draw_nengou(i);
}

void QuesParts::q_unit_nengou() {
  NenpyouPanel panel;
  ques_done = 0;
  if (ques_no < 0 || ques_no >= SET_MAX) {
    ques_done = 1;
    return;
  }
  const char* year = ques.q_year[ques_no];
  // Drawn inside the answer box, erased in the box's own colour.
  ki_get_of_col(15);
  ki_get_on_col(4);
  ki_x = 390;
  panel.write_nengou_inf(q_level(ques_no), q_era(ques_no));
  while (ques_done != 1) {
    ki_getkey();
    if (ki_abort == 1) {
      ques_done = 1;
      ques_abort = 1;
      break;
    }
    if (ans[0] != '\0' && std::strcmp(ans, year) == 0) {
      ki_delall();
      panel.write_nengou(ques_no, year);
      q_right();
    } else {
      q_wrong();
      ki_delall();
      panel.write_nengou(ques_no, year);  // to be copied at the next try
    }
  }
  if (mis_now == 1) panel.write_sankaku(ques_no);
}
