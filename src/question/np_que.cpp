// Stand-in until the question formats are built: a set is prepared and then abandoned, as if
// ESC had been pressed at its first question, so nothing unasked is ever recorded (the
// question screens come later).
#include "question/np_que.h"

QuesBase::QuesBase() {
  for (auto& r : put_row) r = 0;
}

void QuesParts::q_draw_nengou() {}
void QuesParts::q_redraw_nengou() {}
void QuesParts::q_unit_nengou() {
  ques_done = 1;
  ques_abort = 1;
}
void QuesParts::q_draw_jiken() {}
void QuesParts::q_redraw_jiken() {}
void QuesParts::q_unit_jiken() {
  ques_done = 1;
  ques_abort = 1;
}
void QuesParts::q_oxloop_jiken() {}
void QuesParts::q_key_jiken() {}
void QuesParts::q_draw_itimon() {}
void QuesParts::q_unit_itimon() {
  ques_done = 1;
  ques_abort = 1;
}
void QuesParts::q_oxloop_itimon() {}
void QuesParts::q_key_itimon() {}

ControlQues::ControlQues() {
  for (auto& f : first_ok) f = 0;
}

void ControlQues::cq_main() {
  int n = ques.count();
  qm_ini(n);
  ok_count = 0;
  for (int i = 0; i < n; ++i) {
    first_ok[i] = 0;
    put_row[i] = 0;
  }
  sel_putarr(n);
  ques_abort = 0;
  ques_no = 0;
  mis_now = 0;
  switch (ques_form) {
    case 0: q_unit_nengou(); break;
    case 1: q_unit_jiken(); break;
    case 2: q_unit_itimon(); break;
    default: ques_abort = 1; break;
  }
}

void ControlQues::cq_chk() {
  int n = ques.count();
  if (mis_now != 0) {
    qm_mark(ques_no);
  } else if (ques_no >= 0 && ques_no < SET_MAX) {
    first_ok[ques_no] = 1;
    ++ok_count;
  }
  if (n > 0) ok_rate = static_cast<int16_t>(ok_count * 100 / n);
}

void ControlQues::cq_redo() { qm_chk(ques.count()); }
