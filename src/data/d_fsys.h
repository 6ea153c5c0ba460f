// SPDX-License-Identifier: GPL-2.0-or-later
// The learner's settings and the settings file that keeps them between runs.
#pragma once

#include <cstdint>

#include "data/d_file.h"

// The question formats (ques_format), as the format box of the menu names them.
enum QuesFormat : int16_t {
  FORMAT_NENGOU = 0,  // year entry
  FORMAT_JIKEN = 1,   // event choice
  FORMAT_ITIMON = 2,  // word group
  FORMAT_COUNT = 3,
};

class Options : virtual public Files {
 public:
  // 0 when the settings file was read, 1 when it cannot be opened (everything kept as it was).
  // Words that cannot be read keep their values; a ques_format outside 0-2 is read as 0.
  int16_t o_load_np();
  // 0 when the settings file was written, 1 when it cannot be (the old file is then kept).
  int16_t o_save_np();

  int16_t siken_mode = 0;    // 1 exam, 0 practice
  int16_t lesson_group = 0;  // 0: the lessons are the eras
  int16_t order_mode = 0;    // 1: a fresh random walk order per question phase
  int16_t sound_on = 0;
  int16_t spare8 = 0;  // carried through the file unchanged
  int16_t spare2 = 0;
  int16_t ques_format = 0;  // a QuesFormat
  int16_t mouse_on = 0;     // found at start-up, never saved
  int16_t spare6 = 0;
  int16_t mitudo_range = 0;  // 0 level 0, 1 levels 0-1, 2 levels 0-2
};
