// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/np_score.h"

void ScoreChartColor::sc_color(int item) {
  if (item < 0 || item >= ITEM_MAX || ask_count[item] == 0) {
    score_col = SCORE_UNASKED;
  } else {
    sc_colornow(item);
  }
}

void ScoreChartColor::sc_colornow(int item) {
  int streak = item >= 0 && item < ITEM_MAX ? ok_streak[item] : 0;
  score_col = score_class_asked(streak);
}
