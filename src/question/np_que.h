// One question set: the state of the set being asked, the operations of the three formats and
// the set controller with its first-try results.
#pragma once

#include <cstdint>

#include "data/np_dat.h"
#include "question/kinstr.h"
#include "question/mischk.h"

class QuesBase : public QMis {
 public:
  QuesBase();

  int16_t ques_form = 0;   // the format of the set, a copy of ques_format
  int16_t sel_row = 0;     // cursor row of the selection formats, kept from question to question
  int16_t put_row[SET_MAX];
  int16_t ques_no = 0;
  int16_t ques_abort = 0;  // 1: ESC abandoned the set
  int16_t ques_done = 0;
};

class QuesParts : virtual public KeyInStr, virtual public QuesStrSel, virtual public QuesBase {
 public:
  QuesParts() = default;

  void q_draw_nengou();
  void q_redraw_nengou();
  void q_unit_nengou();

  void q_draw_jiken();
  void q_redraw_jiken();
  void q_unit_jiken();
  void q_oxloop_jiken();
  void q_key_jiken();

  void q_draw_itimon();
  void q_unit_itimon();
  void q_oxloop_itimon();
  void q_key_itimon();
};

class ControlQues : public QuesParts {
 public:
  ControlQues();

  // Asks the set built and loaded: ques_abort tells whether it was abandoned.
  void cq_main();
  void cq_chk();   // bookkeeping after each first-pass question
  void cq_redo();  // the missed questions again, cycle after cycle

  int16_t first_ok[SET_MAX];
  int16_t ok_count = 0;
  int16_t ok_rate = 0;  // first-try answers of the last set in percent, truncated
};
