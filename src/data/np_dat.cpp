// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/np_dat.h"

#include <sstream>
#include <string>
#include <utility>

#include "data/safe_file.h"
#include "pc98/sjis.h"
#include "ui/base.h"
#include "ui/kgi.h"

namespace {

constexpr size_t WORD_LINE_MAX = 4096;

}  // namespace

int16_t DataOfQues::dq_load(const char* file, int skip, int count) {
  pc98::copy_bounded(file_name, sizeof file_name, file);
  std::istringstream in;
  if (!safe_file::load(file_name, DATA_FILE_MAX, in)) return 1;
  for (int i = 0; i < skip; ++i) safe_file::read_line(in, line, sizeof line);
  if (count > ITEM_MAX) count = ITEM_MAX;
  // Lines split into words are taken whole, so that an over-long word is cut to its slot
  // without pushing the next word off the line.
  std::string words2, words3;
  for (int i = 0; i < count; ++i) {
    // Line 1 (the codes) is not needed here; lines 2 and 3 each give two words; line 4 is the
    // word group as it stands.
    if (!safe_file::read_line(in, line, sizeof line) ||
        !safe_file::read_line(in, words2, WORD_LINE_MAX) ||
        !safe_file::read_line(in, words3, WORD_LINE_MAX) ||
        !safe_file::read_line(in, line, sizeof line))
      break;
    std::istringstream l2(words2), l3(words3);
    year_word[0] = jiken_word[0] = itimon_word[0] = answer_word[0] = '\0';
    safe_file::read_word(l2, year_word, sizeof year_word);
    safe_file::read_word(l2, jiken_word, sizeof jiken_word);
    safe_file::read_word(l3, itimon_word, sizeof itimon_word);
    safe_file::read_word(l3, answer_word, sizeof answer_word);
    for (int k = 0; k < this->count(); ++k) {
      if (q_item[k] != i) continue;
      pc98::copy_bounded(q_year[k], YEAR_SIZE, year_word);
      pc98::copy_bounded(q_jiken[k], JIKEN_SIZE, jiken_word);
      pc98::copy_bounded(q_itimon[k], ITIMON_SIZE, itimon_word);
      pc98::copy_bounded(q_answer[k], ANSWER_SIZE, answer_word);
      pc98::copy_bounded(q_gogun[k], GOGUN_SIZE, line);
    }
  }
  return 0;
}

void DataOfQues::dq_trade(int a, int b) {
  if (a < 0 || a >= SET_MAX || b < 0 || b >= SET_MAX) return;
  std::swap(q_item[a], q_item[b]);
  std::swap(q_year[a], q_year[b]);
  std::swap(q_jiken[a], q_jiken[b]);
  std::swap(q_itimon[a], q_itimon[b]);
  std::swap(q_answer[a], q_answer[b]);
  std::swap(q_gogun[a], q_gogun[b]);
}

void DataSet::see_arr(int item) {
  if (item < 0 || item >= ITEM_MAX) {
    take_flag = 0;
    return;
  }
  if (walk.seen[item] == 0) {
    walk.seen[item] = 1;
    take_flag = 1;
  } else {
    take_flag = 0;
  }
}

void DataSet::see_rec(int item) {
  if (item < 0 || item >= ITEM_MAX) return;
  if (ok_streak[item] == 0 || (ok_streak[item] == 1 && walk_pass >= 2)) take_flag = 1;
}

void DataSet::take(int item) {
  ques.q_item[ques.q_count] = static_cast<int16_t>(item);
  ++ques.q_count;
}

void DataSet::clear_seen() {
  for (int i = 0; i < items(); ++i) walk.seen[i] = 0;
}

void DataSet::ds_set_siken(int last_score) {
  const int n = items();
  no_ques = 0;
  ques.q_count = 0;
  walk_pass = 0;
  walk_pos = last_score > 60 ? walk_saved : 0;
  if (walk_pos < 0 || walk_pos >= n) walk_pos = 0;
  clear_seen();
  while (n > 0 && ques.q_count < SET_MAX) {
    walk_saved = walk_pos;
    int item = walk.order[walk_pos];
    take_flag = 0;
    if (da_selectable(item)) {
      see_rec(item);
      if (take_flag == 1) see_arr(item);
    }
    if (take_flag == 1) take(item);
    if (walk_pos == n - 1) {
      ++walk_pass;
      if (walk_pass == 3) break;
      walk_pos = 0;
    } else {
      ++walk_pos;
    }
  }
  no_ques = ques.q_count == 0 ? 1 : 0;
}

void DataSet::ds_set_rensyu() {
  const int n = items();
  no_ques = 0;
  ques.q_count = 0;
  walk_pass = 0;
  walk_pos = 0;
  while (n > 0 && ques.q_count < SET_MAX) {
    int item = walk.order[walk_pos];
    take_flag = 0;
    if (da_selectable(item)) see_arr(item);
    if (take_flag == 1) take(item);
    if (walk_pos == n - 1) {
      ++walk_pass;
      clear_seen();
      if (walk_pass == 2) break;
      walk_pos = 0;
    } else {
      ++walk_pos;
    }
  }
  no_ques = ques.q_count == 0 ? 1 : 0;
}

void QuesStrSel::sel_putarr(int n) {
  if (n < 0) n = 0;
  if (n > SEL_ORDER_MAX) n = SEL_ORDER_MAX;
  Random shuffle;
  shuffle.get(n, n);
  for (int i = 0; i < n; ++i) sel_order[i] = shuffle.num(i);
}

void QuesStrSel::sel_set_itimon(int k) {
  if (k < 0 || k >= SET_MAX) return;
  words.s_token(ques.q_gogun[k]);
  // Four wrong answers; a short group leaves blank choices rather than another question's.
  for (int j = 0; j < CHOICE_MAX - 1; ++j)
    pc98::copy_bounded(sel_str[j], ANSWER_SIZE, j < words.s_count ? words.s_tok[j] : "");
  pc98::copy_bounded(sel_str[CHOICE_MAX - 1], ANSWER_SIZE, ques.q_answer[k]);
}

void QuesStrSel::sel_table_itimon() {
  sel_putarr(CHOICE_MAX);
  KGI g;
  for (int i = 0; i < CHOICE_MAX; ++i) {
    const char* text = sel_str[sel_order[i]];
    g.gsay(0, 370, 200 + 20 * i, 4, text);
    g.gsay(0, 371, 200 + 20 * i, 4, text);
  }
}
