// SPDX-License-Identifier: GPL-2.0-or-later
// The class report: per student, per item, per era and over the days, every figure from the
// score chart's classes of the items (data/score_class.h), as the learners' own charts show them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/score_class.h"
#include "report/chronology.h"
#include "report/history.h"

namespace report {

// The question formats as the top menu names them.
inline constexpr const char* FORMAT_NAMES[FORMAT_COUNT] = {"年号", "並べかえ", "１問１答"};

constexpr int ACTIVE_DAYS = 14;    // the window of days active and exam sets per day
constexpr int PROGRESS_DAYS = 56;  // eight weeks of progress
constexpr int TOP_MISSES = 10;     // the events a learner misses most
constexpr int64_t MS_PER_DAY = 86'400'000;
constexpr int JAPAN_UTC_OFFSET_MINUTES = 9 * 60;

// One learner as the report is given it.
struct Learner {
  int number = 0;  // 出席番号
  std::string name;
  std::array<Record, FORMAT_COUNT> now;  // today's counts; an empty record is a file not there
  bool has_history = false;              // false: only today's state is known
  std::vector<Change> history;           // every save's changes, oldest first
  int64_t last_activity = 0;             // ms; 0 unknown (a save in history counts too)
};

struct Options {
  int64_t now = 0;                                    // ms since 1970, UTC
  int utc_offset_minutes = JAPAN_UTC_OFFSET_MINUTES;  // the school's calendar day
};

// Items of each class per format, in the order of SCORE_CLASSES.
using ClassCounts = std::array<std::array<int, SCORE_CLASS_COUNT>, FORMAT_COUNT>;
// Per format, one value per day; nullopt where the day's state is not known.
using Series = std::array<std::vector<std::optional<double>>, FORMAT_COUNT>;

struct Miss {
  int pos = 0;
  int misses = 0;  // exam sets answered wrong at the first try (without history: formats in 残念)
  int64_t last = 0;  // the latest of them, ms (0 without history)
};

struct StudentRow {
  int number = 0;
  std::string name;
  bool has_history = false;
  int64_t last_activity = 0;
  int days_active = 0;
  std::vector<int> sets_per_day;  // ACTIVE_DAYS days, the oldest first, today last
  ClassCounts classes{};
  Series passed_per_day;     // PROGRESS_DAYS days of 合格 items
  std::vector<Miss> misses;  // at most TOP_MISSES, the most missed first
};

// Students in 残念 and in 合格 per format, for one item or summed over an era's items.
struct Shares {
  std::array<int, FORMAT_COUNT> missed{}, passed{};
};

struct ItemRow {
  int pos = 0;
  Shares shares;
};

struct EraRow {
  int era = 0;
  int items = 0;
  Shares shares;  // summed over the era's items: out of students × items
};

struct ClassReport {
  int utc_offset_minutes = JAPAN_UTC_OFFSET_MINUTES;
  int students = 0;
  int items = 0;
  std::vector<std::string> active_days;    // dates (YYYY-MM-DD) of sets_per_day
  std::vector<std::string> progress_days;  // dates of the series
  std::vector<StudentRow> rows;            // by number
  std::vector<ItemRow> item_rows;          // the most missed first
  std::vector<EraRow> era_rows;            // in the chronology's order
  Series class_passed_per_day;             // mean 合格 items per student whose state is known
};

ClassReport make_report(const Chronology& c, const std::vector<Learner>& learners,
                        const Options& options);

// The position of a class in SCORE_CLASSES.
int class_index(ScoreClass cls);

// The calendar day of a time at a UTC offset, counted from 1970-01-01, and its date.
int64_t day_of(int64_t ms, int utc_offset_minutes);
std::string date_of(int64_t day);

}  // namespace report
