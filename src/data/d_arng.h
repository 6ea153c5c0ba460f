// SPDX-License-Identifier: GPL-2.0-or-later
// Which eras and importance levels questions are drawn from, and the lessons (here the eras)
// of the era list.
#pragma once

#include <cstdint>

#include "data/d_code.h"
#include "data/d_fsys.h"

class DataArrange : public DataCode, public Options {
 public:
  DataArrange();

  // The lessons become the eras; lesson_on takes the era selection.
  void da_set_code();
  // Every era flag and every lesson toggle becomes value.
  void da_ini_lesson(int value);
  // Whether the item's era is selected and its level enabled.
  bool da_selectable(int item) const;

  int16_t jidai_on[JIDAI_MAX];
  int16_t mitudo_on[MITUDO_MAX];
  int16_t lesson_on[JIDAI_MAX] = {};
  int16_t lesson_count = 0;
  char lesson_name[JIDAI_MAX][CODE_NAME_SIZE] = {};
};
