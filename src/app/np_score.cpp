#include "app/np_score.h"

void ScoreChartColor::sc_color(int item) {
  if (item < 0 || item >= ITEM_MAX || ask_count[item] == 0) {
    score_col = SCORE_UNASKED;
    return;
  }
  sc_colornow(item);
}

void ScoreChartColor::sc_colornow(int item) {
  int streak = item >= 0 && item < ITEM_MAX ? ok_streak[item] : 0;
  score_col = streak == STREAK_PASSED ? SCORE_PASSED : (streak == 1 ? SCORE_NEAR : SCORE_MISSED);
}
