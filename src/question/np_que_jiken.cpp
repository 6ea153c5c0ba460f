// SPDX-License-Identifier: GPL-2.0-or-later
// The event-choice format.
#include <cstring>
#include <utility>

#include "question/np_panel.h"
#include "question/np_que.h"

namespace {

int cell_colour(int level) { return level == 0 ? 7 : 8; }

}  // namespace

void QuesParts::q_draw_jiken() {
  NenpyouPanel panel;
  panel.draw_jiken_table();
  for (int i = 0; i < ques.count(); ++i) {
    panel.write_nengou(i, ques.q_year[i]);
    if (q_level(i) == 0) panel.draw_jiken(i, 7);
    int q = q_order(i);
    if (q >= 0 && q < SET_MAX) panel.write_jiken_table(i, ques.q_jiken[q]);
    grey_row[i] = 0;
  }
}

void QuesParts::q_redraw_jiken() {
  NenpyouPanel panel;
  // The events still missed leave their rows and can be chosen again where they stood.
  for (int i = 0; i < ques.count(); ++i) {
    if (mis[i] != 1) continue;
    panel.draw_jiken(i, cell_colour(q_level(i)));
    panel.write_jiken_table(put_row[i], ques.q_jiken[i]);
    if (put_row[i] >= 0 && put_row[i] < SET_MAX) grey_row[put_row[i]] = 0;
  }
}

void QuesParts::q_key_jiken() { q_key_rows(7, ques.count()); }

bool QuesParts::q_take_jiken() {
  const int r = sel_row, q = q_order(r);
  if (r < 0 || r >= SET_MAX || q < 0 || q >= SET_MAX) return false;
  if (ques_no < 0 || ques_no >= SET_MAX) return false;
  // A placed event is taken: choosing it again is wrong, whatever its year.
  if (grey_row[r] != 0) return false;
  if (q != ques_no) {
    // The year cannot tell two events of one year apart.
    if (std::strcmp(ques.q_year[q], ques.q_year[ques_no]) != 0) return false;
    if (!q_trade_jiken(q, r)) return false;
  }
  put_row[ques_no] = sel_row;
  return true;
}

bool QuesParts::q_trade_jiken(int q, int r) {
  int own = -1;
  for (int row = 0; row < ques.count(); ++row)
    if (q_order(row) == ques_no) own = row;
  if (own < 0) return false;
  // Question q is still to be answered in this pass, like ques_no, so their marks and
  // first-try flags are alike: what they trade is the item, its texts and its table row.
  ques.dq_trade(q, ques_no);
  std::swap(sel_order[r], sel_order[own]);
  std::swap(put_row[q], put_row[ques_no]);
  // The event cells take the colours of their new items' levels.
  NenpyouPanel panel;
  panel.draw_jiken(ques_no, cell_colour(q_level(ques_no)));
  panel.draw_jiken(q, cell_colour(q_level(q)));
  return true;
}

void QuesParts::q_oxloop_jiken() {
  q_oxloop_rows(&QuesParts::q_key_jiken, &QuesParts::q_take_jiken);
}

void QuesParts::q_unit_jiken() {
  q_oxloop_jiken();
  if (ques_abort == 1 || ques_no < 0 || ques_no >= SET_MAX) return;
  NenpyouPanel panel;
  const char* event = ques.q_jiken[ques_no];
  panel.write_jiken_table_clr(sel_row, event);
  if (sel_row >= 0 && sel_row < SET_MAX) grey_row[sel_row] = 1;
  panel.write_jiken(ques_no, event);
}
