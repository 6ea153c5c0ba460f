// SPDX-License-Identifier: GPL-2.0-or-later
// The question set: which items form the next set (exam and practice rules), the texts of its
// items, and the five answer choices of a word-group question.
#pragma once

#include <cstdint>

#include "app/np_score.h"
#include "data/array.h"
#include "data/d_arng.h"
#include "data/np_rec.h"
#include "data/str.h"

// Text slot sizes, with their NULs.
constexpr int YEAR_SIZE = YEAR_MAX + 1;
constexpr int JIKEN_SIZE = JIKEN_MAX + 1;
constexpr int ITIMON_SIZE = ITIMON_MAX + 1;
constexpr int ANSWER_SIZE = ANSWER_MAX + 1;  // an answer or a wrong answer
constexpr int GOGUN_SIZE = GOGUN_MAX + 1;
constexpr int CHOICE_MAX = WRONG_COUNT + 1;  // the wrong answers and the right one
static_assert(WRONG_MAX <= ANSWER_MAX, "a choice slot holds a wrong answer too");
constexpr int SEL_ORDER_MAX = 15;

// Slot k holds the texts of the item asked k-th, q_item[k].
class DataOfQues {
 public:
  // Reads file from its start: skip header lines, then count four-line item records, keeping
  // the texts of the set's items. 0 loaded, 1 the file cannot be read. A record missing from
  // a short file leaves its slots as they were.
  int16_t dq_load(const char* file, int skip, int count);
  // Set slots a and b trade their items and texts.
  void dq_trade(int a, int b);

  char line[LINE_SIZE] = {};
  char year_word[LINE_SIZE] = {};
  char jiken_word[LINE_SIZE] = {};
  char itimon_word[LINE_SIZE] = {};
  char answer_word[LINE_SIZE] = {};
  char file_name[FNAME_SIZE] = {};
  char q_year[SET_MAX][YEAR_SIZE] = {};
  char q_jiken[SET_MAX][JIKEN_SIZE] = {};
  char q_itimon[SET_MAX][ITIMON_SIZE] = {};
  char q_answer[SET_MAX][ANSWER_SIZE] = {};
  char q_gogun[SET_MAX][GOGUN_SIZE] = {};
  int16_t q_count = 0;
  int16_t q_item[SET_MAX] = {};

  // q_count as a safe loop bound.
  int count() const { return q_count < 0 ? 0 : (q_count > SET_MAX ? SET_MAX : q_count); }
};

// Score chart helpers with no state or behaviour of their own.
class ScoreSheet : virtual public DataArrange, virtual public RecordFileGet {};

class DataSet : public ScoreChartColor, public ScoreSheet {
 public:
  void see_arr(int item);  // takes the item unless it was seen; marks it seen
  void see_rec(int item);  // takes the item when the record still wants it asked
  // The next exam set: items not passed, resuming where the last set stopped when it scored
  // above 60. no_ques is 1 when nothing is left.
  void ds_set_siken(int last_score);
  // The next practice set: the selectable items not offered yet in this question phase.
  void ds_set_rensyu();

  Str words;
  DataOfQues ques;
  Array walk;

  int16_t walk_pass = 0;
  int16_t no_ques = 0;
  int16_t walk_saved = 0;
  int16_t walk_pos = 0;

 private:
  void take(int item);
  void clear_seen();
  int16_t take_flag = 0;
};

class QuesStrSel : public DataSet {
 public:
  // sel_order[0..n-1] becomes a random permutation of 0..n-1 (n at most 15).
  void sel_putarr(int n);
  // The choices of set slot k: the words of its word group, then its answer as entry 4.
  void sel_set_itimon(int k);
  // Shuffles the five choices and draws them as the answer rows.
  void sel_table_itimon();

  int16_t sel_order[SEL_ORDER_MAX] = {};
  char sel_str[CHOICE_MAX][ANSWER_SIZE] = {};
};
