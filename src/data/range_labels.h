// SPDX-License-Identifier: GPL-2.0-or-later
// The importance range labels of the menu: each range's name and how many items it admits. The
// menu shows them and the data tool's summary names them, so that a teacher sees what the
// learner will.
#pragma once

#include <string>

#include "data/format_limits.h"

// A label and its NUL: a name of three full-width characters and a count of three digits.
constexpr int RANGE_LABEL_SIZE = 16;

struct RangeLabels {
  char text[LEVEL_COUNT][RANGE_LABEL_SIZE];  // UTF-8
};

// From the items each range admits, the narrowest first: "最重要 83", "トップ190", "完璧の257"
// for the shipped chronology.
inline RangeLabels range_labels(const int (&admitted)[LEVEL_COUNT]) {
  static const char* const names[LEVEL_COUNT] = {"最重要", "トップ", "完璧の"};
  RangeLabels r{};
  constexpr size_t COUNT_WIDTH = 3;  // the count right-aligned, as the menu's boxes have it
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    std::string count = std::to_string(admitted[i]);
    std::string label = names[i];
    if (count.size() < COUNT_WIDTH) label.append(COUNT_WIDTH - count.size(), ' ');
    label += count;
    label.copy(r.text[i], sizeof r.text[i] - 1);  // r is zeroed: the NUL stays
  }
  return r;
}

// The items each range admits, from the items per level: a range enables the levels up to its
// own, and levels past the range's steps are always on.
template <typename PerLevel>
void range_counts(const PerLevel& per_level, int levels, int (&admitted)[LEVEL_COUNT]) {
  for (int step = 0; step < LEVEL_COUNT; ++step) {
    admitted[step] = 0;
    for (int level = 0; level < levels; ++level)
      if (level <= step || level >= LEVEL_COUNT) admitted[step] += per_level[level];
  }
}
