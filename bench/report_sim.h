// SPDX-License-Identifier: GPL-2.0-or-later
// Made-up but lawful history of a class for the report's benches: each learner practises on
// some days, in exam sets of ten as the program asks them, right more often as the weeks go by.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "report/report.h"

namespace report_sim {

using namespace report;

constexpr int kSetSize = 10;
constexpr int64_t kHourMs = 3'600'000;
inline const char* const kFamily[] = {"青木", "井上", "上田", "江藤", "大野", "加藤", "木村",
                                      "工藤", "小林", "佐藤", "清水", "鈴木", "高橋", "田中",
                                      "中村", "西田", "野口", "橋本", "藤田", "松本"};
inline const char* const kGiven[] = {"葵", "蓮", "陽菜", "湊"};

// One learner's sets over the days, through the program's own rules: the set takes the first
// items not yet passed, each asked once; right at the first try moves the streak on.
inline Learner learner(int number, int days, int64_t first_day_ms, const std::vector<int>& ids,
                       std::mt19937& rng) {
  Learner l;
  l.number = number;
  l.name = std::string(kFamily[(number - 1) % 20]) + " " + kGiven[(number - 1) / 20 % 4];
  l.has_history = true;
  const size_t items = ids.size();
  for (Record& r : l.now) r.assign(items, {});
  std::uniform_real_distribution<double> u(0, 1);
  const double keen = 0.3 + 0.6 * u(rng);  // how often this learner practises
  int64_t version = 0;
  for (int d = 0; d < days; ++d) {
    if (u(rng) > keen) continue;
    int sets = 1 + static_cast<int>(u(rng) * 3);
    for (int s = 0; s < sets; ++s) {
      int f = static_cast<int>(u(rng) * FORMAT_COUNT);
      Record after = l.now[f];
      int asked = 0;
      double right = 0.45 + 0.4 * d / days;
      for (size_t i = 0; i < items && asked < kSetSize; ++i) {
        if (after[i].streak >= 2) continue;
        ++after[i].asked;
        after[i].streak = u(rng) < right ? after[i].streak + 1 : 0;
        ++asked;
      }
      int64_t at = first_day_ms + d * MS_PER_DAY + (9 + s) * kHourMs;
      std::vector<Change> ch = changes_between(at, f, ++version, l.now[f], after, ids);
      l.history.insert(l.history.end(), ch.begin(), ch.end());
      l.now[f] = after;
    }
  }
  return l;
}

}  // namespace report_sim
