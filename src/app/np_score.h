// The colour class of an item in the score chart, from the learner's record.
#pragma once

#include <cstdint>

#include "data/d_arng.h"
#include "data/np_rec.h"

// The classes of the score chart (score_col), by an item's record.
enum ScoreClass : int16_t {
  SCORE_UNASKED = 8,  // never asked in an exam set
  SCORE_PASSED = 12,  // right at the first try in the last two
  SCORE_NEAR = 10,    // right at the first try in the last one
  SCORE_MISSED = 5,   // wrong at the first try in the last one
};

class ScoreChartColor : virtual public DataArrange, virtual public RecordFileGet {
 public:
  void sc_color(int item);
  // The class of an item that has been asked.
  void sc_colornow(int item);

  int16_t score_col = 0;
};
