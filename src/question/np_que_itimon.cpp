// The word-group format.
#include "question/np_panel.h"
#include "question/np_que.h"
#include "ui/np_scan.h"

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

void QuesParts::q_key_itimon() {
  Scan scan;
  // Tags just left of the choices, one text row per choice.
  scan.set(46, 11, 0, 1, 0, 20, CHOICE_MAX, SCAN_ANSWER);
  scan.getismouse(mouse_on);
  sel_row = static_cast<int16_t>(scan.kscan(q_start_row(scan.count)));
  if (scan.saycmd() == CMD_ESC) {
    ques_done = 1;
    ques_abort = 1;
  }
}

void QuesParts::q_oxloop_itimon() {
  NenpyouPanel panel;
  ques_done = 0;
  panel.write_itimon_inf(q_level(ques_no), q_era(ques_no));
  while (ques_done != 1) {
    q_key_itimon();
    if (ques_abort == 1) break;
    if (q_order(sel_row) == ANSWER_CHOICE)
      q_right();
    else
      q_wrong();
  }
  if (mis_now == 1) panel.write_sankaku(ques_no);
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
