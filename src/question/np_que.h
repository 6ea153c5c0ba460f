// SPDX-License-Identifier: GPL-2.0-or-later
// One question set: the state of the set being asked, the operations of the three formats and
// the set controller with its first-try results.
#pragma once

#include <cstdint>

#include "data/np_dat.h"
#include "question/kinstr.h"
#include "question/mischk.h"

class QuesBase : public QMis {
 public:
  int16_t ques_form = 0;  // the format of the set (a QuesFormat), a copy of ques_format
  int16_t sel_row = 0;    // cursor row of the selection formats, kept from question to question
  int16_t put_row[SET_MAX] =
      {};  // event choice: the table row each question's event was taken from
  int16_t grey_row[SET_MAX] = {};  // event choice: 1 for a table row whose event is placed
  int16_t ques_no = 0;
  int16_t ques_abort = 0;  // 1: ESC abandoned the set
  int16_t ques_done = 0;
};

// The three formats. Each asks question ques_no until it is answered right or ESC is pressed,
// setting mis_now at every wrong answer and drawing the marks of its row.
class QuesParts : virtual public KeyInStr, virtual public QuesStrSel, virtual public QuesBase {
 public:
  // Year entry: the events in the rows, the year typed on the ten-key pad.
  void q_draw_nengou();
  void q_redraw_nengou();  // a second-pass cycle: the years still missed blanked again
  void q_unit_nengou();

  // Event choice: the years in the rows, their events in a table in the set's random order.
  void q_draw_jiken();
  void q_redraw_jiken();  // a second-pass cycle: the events still missed back in the table
  void q_unit_jiken();
  void q_oxloop_jiken();
  void q_key_jiken();

  // Word group: year and event in the rows, the answer chosen from five words.
  void q_draw_itimon();
  void q_unit_itimon();
  void q_oxloop_itimon();
  void q_key_itimon();

 protected:
  // Of the item of question i: its importance level (-1 when the item is unknown), its era's
  // name ("" when there is none).
  int q_level(int i) const;
  const char* q_era(int i) const;
  // Which question (event choice) or choice (word group) stands in row r; -1 for no row.
  int q_order(int r) const;
  // sel_row held to rows 0..rows-1, where a scan over that many rows starts.
  int q_start_row(int rows) const;
  // The marks and sounds of a right and of a wrong answer to question ques_no.
  void q_right();
  void q_wrong();

  // The answer rows of the two choice formats: one scan over rows rows, their tags from text
  // row tag_row at column 46, into sel_row; ESC abandons the set.
  void q_key_rows(int tag_row, int rows);
  // Tries until a right choice or ESC: key reads each one, judge tells whether it is right and
  // takes it if so; the triangle when a try was wrong.
  void q_oxloop_rows(void (QuesParts::*key)(), bool (QuesParts::*judge)());
  // The row under the cursor holds an open event of the year asked for. When it is another
  // question's event of that year, the two questions trade their items and table rows.
  bool q_take_jiken();
  bool q_take_itimon();              // the row under the cursor holds the answer
  bool q_trade_jiken(int q, int r);  // question q, whose event stands in row r, with ques_no
};

class ControlQues : public QuesParts {
 public:
  // Asks the set built and loaded: a first pass in order, then the missed questions again
  // until none is missed. ques_abort tells whether ESC abandoned it.
  void cq_main();
  void cq_chk();   // bookkeeping after each first-pass question
  void cq_redo();  // the missed questions again, cycle after cycle

  int16_t first_ok[SET_MAX] = {};
  int16_t ok_count = 0;
  int16_t ok_rate = 0;  // first-try answers of the last set in percent of its size, truncated

 private:
  void cq_unit();  // one question in the format of the set
};
