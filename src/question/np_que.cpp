// SPDX-License-Identifier: GPL-2.0-or-later
#include "question/np_que.h"

#include "pc98/console.h"
#include "question/np_panel.h"
#include "ui/base.h"
#include "ui/kgi.h"
#include "ui/np_scan.h"

namespace {

bool is_slot(int i) { return i >= 0 && i < SET_MAX; }

}  // namespace

// ---- shared by the formats

int QuesParts::q_level(int i) const {
  if (!is_slot(i)) return -1;
  int item = ques.q_item[i];
  return item >= 0 && item < ITEM_MAX ? item_mitudo[item] : -1;
}

const char* QuesParts::q_era(int i) const {
  if (!is_slot(i)) return "";
  int item = ques.q_item[i];
  if (item < 0 || item >= ITEM_MAX) return "";
  int era = item_jidai[item];
  return era >= 0 && era < JIDAI_MAX ? lesson_name[era] : "";
}

int QuesParts::q_order(int r) const { return r >= 0 && r < SEL_ORDER_MAX ? sel_order[r] : -1; }

int QuesParts::q_start_row(int rows) const {
  // The scan would hold the row to its rows only after its first look at the keys, with no
  // tag shown until then.
  if (sel_row >= rows) return rows > 0 ? rows - 1 : 0;
  return sel_row < 0 ? 0 : sel_row;
}

void QuesParts::q_right() {
  NenpyouPanel panel;
  panel.write_O(ques_no);
  ques_done = 1;
  if (sound_on == 1) PlaySound().alarm(0);
}

void QuesParts::q_wrong() {
  NenpyouPanel panel;
  mis_now = 1;
  panel.write_X(ques_no);
  if (sound_on == 1)
    PlaySound().alarm(1);
  else
    pc98::con() << '\a' << std::flush;
}

void QuesParts::q_key_rows(int tag_row, int rows) {
  Scan scan;
  scan.getismouse(mouse_on);
  // Tags just left of the rows, one text row per row.
  scan.set(46, tag_row, 0, 1, 0, 20, rows, SCAN_ANSWER);
  scan.items(0, 0, 272, 20);  // the row to the panel's right edge
  sel_row = static_cast<int16_t>(scan.kscan(q_start_row(scan.count)));
  if (scan.saycmd() == CMD_ESC) {
    ques_done = 1;
    ques_abort = 1;
  }
}

void QuesParts::q_oxloop_rows(void (QuesParts::*key)(), bool (QuesParts::*judge)()) {
  ques_done = 0;
  while (ques_done != 1) {
    (this->*key)();
    if (ques_abort == 1) break;
    // Every other way the scan ends chooses the row under the cursor, like Return.
    if ((this->*judge)())
      q_right();
    else
      q_wrong();
  }
  if (mis_now == 1) NenpyouPanel().write_sankaku(ques_no);
}

// ---- the set

void ControlQues::cq_unit() {
  switch (ques_form) {
    case FORMAT_NENGOU: q_unit_nengou(); break;
    case FORMAT_JIKEN: q_unit_jiken(); break;
    case FORMAT_ITIMON: q_unit_itimon(); break;
    default:
      // No screen to ask on: abandoned, so that nothing unasked counts as answered.
      ques_done = 1;
      ques_abort = 1;
      break;
  }
}

void ControlQues::cq_main() {
  const int n = ques.count();
  NenpyouPanel panel;
  KGI g;
  qm_ini(n);
  ok_count = 0;
  for (int i = 0; i < n; ++i) {
    first_ok[i] = 0;
    put_row[i] = 0;
  }
  sel_putarr(n);
  ques_abort = 0;
  panel.p_draw_nenpyou();
  switch (ques_form) {
    case FORMAT_NENGOU: q_draw_nengou(); break;
    case FORMAT_JIKEN: q_draw_jiken(); break;
    case FORMAT_ITIMON: q_draw_itimon(); break;
    default: break;
  }
  for (ques_no = 0; ques_no < n; ++ques_no) {
    panel.draw_pointer(ques_no, 12);
    mis_now = 0;
    cq_unit();
    if (ques_abort != 0) break;
    cq_chk();
  }
  if (ques_abort == 0) {
    g.gpal(0, 12, 9, 2);  // the background of the second pass
    cq_redo();
    // Also after ESC in the second pass: the items right at the first try stay taken.
    for (int i = 0; i < n; ++i) {
      int item = ques.q_item[i];
      if (first_ok[i] == 1 && item >= 0 && item < ITEM_MAX && walk.seen[item] < INT16_MAX)
        ++walk.seen[item];
    }
  }
  g.gpal(0, 5, 5, 5);
  pc98::clrscr();
}

void ControlQues::cq_chk() {
  const int n = ques.count();
  if (mis_now != 0) {
    qm_mark(ques_no);
  } else if (is_slot(ques_no)) {
    first_ok[ques_no] = 1;
    ++ok_count;
  }
  // Against the whole set, however far the first pass has come.
  if (n > 0) ok_rate = static_cast<int16_t>(ok_count * 100 / n);
}

void ControlQues::cq_redo() {
  const int n = ques.count();
  NenpyouPanel panel;
  qm_chk(n);
  while (mis_left == 1) {
    switch (ques_form) {
      case FORMAT_NENGOU: q_redraw_nengou(); break;
      case FORMAT_JIKEN: q_redraw_jiken(); break;
      default: break;
    }
    for (ques_no = 0; ques_no < n; ++ques_no) {
      if (mis[ques_no] == 1) {
        panel.draw_pointer(ques_no, 10);
        mis_now = 0;
        cq_unit();
        qm_mark(ques_no);
      }
      if (ques_abort == 1) break;
    }
    qm_chk(n);
    if (ques_abort == 1) break;
  }
}
