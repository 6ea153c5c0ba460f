#include "app/np_score.h"

void ScoreChartColor::sc_color(int item) {
  if (item < 0 || item >= ITEM_MAX || ask_count[item] == 0) {
    score_col = 8;
    return;
  }
  sc_colornow(item);
}

void ScoreChartColor::sc_colornow(int item) {
  int streak = item >= 0 && item < ITEM_MAX ? ok_streak[item] : 0;
  score_col = streak == 2 ? 12 : (streak == 1 ? 10 : 5);
}
