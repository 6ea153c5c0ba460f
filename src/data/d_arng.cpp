// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/d_arng.h"

#include "pc98/sjis.h"

namespace {

int bounded(int n, int max) { return n < 0 ? 0 : (n > max ? max : n); }

}  // namespace

DataArrange::DataArrange() {
  // Every era and level may be asked until the learner narrows the range.
  for (auto& f : jidai_on) f = 1;
  for (auto& f : mitudo_on) f = 1;
}

void DataArrange::da_set_code() {
  lesson_count = static_cast<int16_t>(bounded(jidai_count, JIDAI_MAX));
  for (int i = 0; i < lesson_count; ++i) {
    lesson_on[i] = jidai_on[i];
    pc98::copy_bounded(lesson_name[i], sizeof lesson_name[i], jidai_name[i]);
  }
}

void DataArrange::da_ini_lesson(int value) {
  for (int i = 0; i < bounded(jidai_count, JIDAI_MAX); ++i)
    jidai_on[i] = static_cast<int16_t>(value);
  for (int i = 0; i < bounded(lesson_count, JIDAI_MAX); ++i)
    lesson_on[i] = static_cast<int16_t>(value);
}

bool DataArrange::da_selectable(int item) const {
  if (item < 0 || item >= ITEM_MAX) return false;
  int era = item_jidai[item], level = item_mitudo[item];
  if (era < 0 || era >= JIDAI_MAX || level < 0 || level >= MITUDO_MAX) return false;
  return jidai_on[era] != 0 && mitudo_on[level] != 0;
}
