// SPDX-License-Identifier: GPL-2.0-or-later
// The four classes of an item in the score chart, from its record. One rule for the chart, its
// legend and any report of a learner's progress, so that they can never disagree.
#pragma once

#include <cstdint>

// An item's streak (ok_streak): exam sets in a row answered right at the first try, up to this,
// at which the item is passed.
constexpr int16_t STREAK_PASSED = 2;

// The values are the chart's fill colours, as the program has always kept them in score_col.
enum ScoreClass : int16_t {
  SCORE_UNASKED = 8,  // never asked in an exam set
  SCORE_PASSED = 12,  // right at the first try in the last two
  SCORE_NEAR = 10,    // right at the first try in the last one
  SCORE_MISSED = 5,   // wrong at the first try in the last one
};

// The class of an item that has been asked, by its streak; a streak out of range is no pass.
constexpr ScoreClass score_class_asked(int streak) {
  return streak == STREAK_PASSED ? SCORE_PASSED : (streak == 1 ? SCORE_NEAR : SCORE_MISSED);
}

// The class of an item by its counts: times asked in exam sets and the streak.
constexpr ScoreClass score_class(int asked, int streak) {
  return asked == 0 ? SCORE_UNASKED : score_class_asked(streak);
}

// How each class looks: the chart cell's fill and light colours, the legend's label, and the
// plain name a report uses (UTF-8).
struct ScoreClassLook {
  ScoreClass cls;
  int fill, light;
  const char* legend;
  const char* name;
};

constexpr int SCORE_CLASS_COUNT = 4;
// In the legend's order, top to bottom.
inline constexpr ScoreClassLook SCORE_CLASSES[SCORE_CLASS_COUNT] = {
    {SCORE_UNASKED, 6, 4, " 未 答", "未答"},
    {SCORE_PASSED, 11, 12, " 合 格", "合格"},
    {SCORE_NEAR, 10, 4, "あと一歩", "あと一歩"},
    {SCORE_MISSED, 9, 5, " 残 念 ", "残念"},
};

constexpr const ScoreClassLook& score_class_look(ScoreClass cls) {
  for (const ScoreClassLook& look : SCORE_CLASSES)
    if (look.cls == cls) return look;
  return SCORE_CLASSES[0];
}
