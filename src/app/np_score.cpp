#include "app/np_score.h"

void ScoreChartColor::sc_color(int item) {
  score_col = item < 0 || item >= ITEM_MAX ? SCORE_UNASKED : score_class(ask_count[item], ok_streak[item]);
}

void ScoreChartColor::sc_colornow(int item) {
  int streak = item >= 0 && item < ITEM_MAX ? ok_streak[item] : 0;
  score_col = score_class_asked(streak);
}
