// The event-choice format.
#include "question/np_panel.h"
#include "question/np_que.h"

void QuesParts::q_draw_jiken() {
  NenpyouPanel panel;
  panel.draw_jiken_table();
  for (int i = 0; i < ques.count(); ++i) {
    panel.write_nengou(i, ques.q_year[i]);
    if (q_level(i) == 0) panel.draw_jiken(i, 7);
    int q = q_order(i);
    if (q >= 0 && q < SET_MAX) panel.write_jiken_table(i, ques.q_jiken[q]);
  }
}

void QuesParts::q_redraw_jiken() {
  NenpyouPanel panel;
  // The events still missed leave their rows and can be chosen again where they stood.
  for (int i = 0; i < ques.count(); ++i) {
    if (mis[i] != 1) continue;
    panel.draw_jiken(i, q_level(i) == 0 ? 7 : 8);
    panel.write_jiken_table(put_row[i], ques.q_jiken[i]);
  }
}

void QuesParts::q_key_jiken() { q_key_rows(7, ques.count()); }

bool QuesParts::q_take_jiken() {
  if (q_order(sel_row) != ques_no) return false;
  if (ques_no >= 0 && ques_no < SET_MAX) put_row[ques_no] = sel_row;
  return true;
}

void QuesParts::q_oxloop_jiken() { q_oxloop_rows(&QuesParts::q_key_jiken, &QuesParts::q_take_jiken); }

void QuesParts::q_unit_jiken() {
  q_oxloop_jiken();
  if (ques_abort == 1 || ques_no < 0 || ques_no >= SET_MAX) return;
  NenpyouPanel panel;
  const char* event = ques.q_jiken[ques_no];
  panel.write_jiken_table_clr(sel_row, event);
  panel.write_jiken(ques_no, event);
}
