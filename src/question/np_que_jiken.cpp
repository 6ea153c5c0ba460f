// The event-choice format.
#include "question/np_panel.h"
#include "question/np_que.h"
#include "ui/np_scan.h"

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

void QuesParts::q_key_jiken() {
  Scan scan;
  scan.getismouse(mouse_on);
  // Tags just left of the table, one text row per table row.
  scan.set(46, 7, 0, 1, 0, 20, ques.count(), SCAN_ANSWER);
  sel_row = static_cast<int16_t>(scan.kscan(q_start_row(scan.count)));
  if (scan.saycmd() == CMD_ESC) {
    ques_done = 1;
    ques_abort = 1;
  }
}

void QuesParts::q_oxloop_jiken() {
  NenpyouPanel panel;
  ques_done = 0;
  while (ques_done != 1) {
    q_key_jiken();
    if (ques_abort == 1) break;
    // Every other way the scan ends chooses the row under the cursor, like Return.
    if (q_order(sel_row) == ques_no) {
      if (ques_no >= 0 && ques_no < SET_MAX) put_row[ques_no] = sel_row;
      q_right();
    } else {
      q_wrong();
    }
  }
  if (mis_now == 1) panel.write_sankaku(ques_no);
}

void QuesParts::q_unit_jiken() {
  q_oxloop_jiken();
  if (ques_abort == 1 || ques_no < 0 || ques_no >= SET_MAX) return;
  NenpyouPanel panel;
  const char* event = ques.q_jiken[ques_no];
  panel.write_jiken_table_clr(sel_row, event);
  panel.write_jiken(ques_no, event);
}
