// SPDX-License-Identifier: GPL-2.0-or-later
// The word-group format.
#include "question/np_panel.h"
#include "question/np_que.h"

namespace {

constexpr int ANSWER_CHOICE = CHOICE_MAX - 1;  // sel_str entry of the right answer

}  // namespace

void QuesParts::q_draw_itimon() {
  NenpyouPanel panel;
  for (int i = 0; i < ques.count(); ++i) {
    panel.write_nengou(i, ques.q_year[i]);
    if (q_level(i) == 0) panel.draw_jiken(i, 7);
    panel.write_jiken(i, ques.q_jiken[i]);
  }
}

void QuesParts::q_key_itimon() { q_key_rows(11, CHOICE_MAX); }

bool QuesParts::q_take_itimon() { return q_order(sel_row) == ANSWER_CHOICE; }

void QuesParts::q_oxloop_itimon() {
  NenpyouPanel().write_itimon_inf(q_level(ques_no), q_era(ques_no));
  q_oxloop_rows(&QuesParts::q_key_itimon, &QuesParts::q_take_itimon);
}

void QuesParts::q_unit_itimon() {
  if (ques_no < 0 || ques_no >= SET_MAX) {
    ques_done = 1;
    return;
  }
  NenpyouPanel panel;
  // Shuffled anew at every asking, in the second pass too.
  sel_set_itimon(ques_no);
  sel_table_itimon();
  panel.write_itimon(ques.q_itimon[ques_no]);
  q_oxloop_itimon();
  panel.draw_itimon();
}
