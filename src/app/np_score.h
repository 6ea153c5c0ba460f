// SPDX-License-Identifier: GPL-2.0-or-later
// The colour class of an item in the score chart, from the learner's record.
#pragma once

#include <cstdint>

#include "data/d_arng.h"
#include "data/np_rec.h"
#include "data/score_class.h"

class ScoreChartColor : virtual public DataArrange, virtual public RecordFileGet {
 public:
  void sc_color(int item);
  // The class of an item that has been asked.
  void sc_colornow(int item);

  int16_t score_col = 0;
};
