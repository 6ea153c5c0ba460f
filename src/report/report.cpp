// SPDX-License-Identifier: GPL-2.0-or-later
#include "report/report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

namespace report {

namespace {

// Reduces each learner's counts and changes to a student row and adds the same counts up per item
// and per era. make_report first brings the records to the chronology's length, which the helpers
// rely on when they index by position; count_sets, passed_per_day and find_misses then fill their
// parts of the row. Era rows are summed while the item rows still stand in chronology order, so
// that step must stay ahead of the sort by misses. The class means come last, from the finished
// student rows.
constexpr int64_t kMsPerMinute = 60'000;

// Division in C++ cuts toward zero, so one is taken off when there is a remainder and the signs
// differ: -1 ms over a day's length gives -1, the day before 1970-01-01, and not 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// A learner's record of one format, the chronology's item count long.
Record sized(const Record& r, size_t items) {
  // Items the record lacks become 0 0 and surplus ones are dropped, so an empty record counts as
  // nothing asked yet.
  Record out = r;
  out.resize(items);
  return out;
}

bool passed(const Counts& c) { return score_class(c.asked, c.streak) == SCORE_PASSED; }

struct Day {
  int64_t today;
  int utc_offset;
  int64_t of(int64_t ms) const { return day_of(ms, utc_offset); }
  // The index of a day in a window of `days` ending today; -1 outside it.
  int in_window(int64_t day, int days) const {
    // With today 100 and 14 days the window starts at day 87: day 87 gives 0, day 100 gives 13,
    // and days 86 and 101 give -1.
    int64_t i = day - (today - days + 1);
    return i >= 0 && i < days ? static_cast<int>(i) : -1;
  }
};

void count_sets(const Learner& l, const Day& day, StudentRow& row) {
  row.sets_per_day.assign(ACTIVE_DAYS, 0);
  // One save is the changes of one version of one format's file.
  std::map<std::pair<int, int64_t>, std::vector<Change>> saves;
  for (const Change& c : l.history) saves[{c.format, c.version}].push_back(c);
  for (const auto& [key, changes] : saves) {
    // changes_between stamps all changes of a save with one time, so the first of them dates the
    // whole save.
    int i = day.in_window(day.of(changes.front().at), ACTIVE_DAYS);
    if (i >= 0) row.sets_per_day[i] += exam_sets(changes);
  }
  row.days_active = static_cast<int>(
      std::count_if(row.sets_per_day.begin(), row.sets_per_day.end(), [](int n) { return n > 0; }));
}

// Each day's 合格 items, from today's counts back: every change after a day is undone, so a
// history that starts later than the record still gives the right days since it started.
void passed_per_day(const Learner& l, const std::array<Record, FORMAT_COUNT>& now, const Day& day,
                    StudentRow& row) {
  for (int f = 0; f < FORMAT_COUNT; ++f) row.passed_per_day[f].assign(PROGRESS_DAYS, std::nullopt);
  // state is rolled back in place from today, and count is kept equal to the passed items in it,
  // so that no day needs a full recount.
  std::array<Record, FORMAT_COUNT> state = now;
  std::array<int, FORMAT_COUNT> count{};
  for (int f = 0; f < FORMAT_COUNT; ++f)
    count[f] = static_cast<int>(std::count_if(state[f].begin(), state[f].end(), passed));
  // Only today's slot is filled; the earlier days stay nullopt, which means unknown and not zero.
  if (!l.has_history) {
    for (int f = 0; f < FORMAT_COUNT; ++f) row.passed_per_day[f].back() = count[f];
    return;
  }
  std::vector<const Change*> newest_first;
  for (const Change& c : l.history) newest_first.push_back(&c);
  std::stable_sort(newest_first.begin(), newest_first.end(),
                   [](const Change* a, const Change* b) { return a->at > b->at; });
  size_t next = 0;
  for (int i = PROGRESS_DAYS - 1; i >= 0; --i) {
    int64_t d = day.today - (PROGRESS_DAYS - 1 - i);
    // A day shows the state at its end, so only changes of later days are undone: a change on day
    // 99 still counts for 99 and is undone before 98 is written. next carries over from day to
    // day, which is why the changes must be sorted newest first.
    for (; next < newest_first.size() && day.of(newest_first[next]->at) > d; ++next) {
      const Change& c = *newest_first[next];
      if (c.format < 0 || c.format >= FORMAT_COUNT || c.pos < 0 ||
          static_cast<size_t>(c.pos) >= state[c.format].size())
        continue;
      Counts& s = state[c.format][c.pos];
      // Measured against the state held and not against c.after, so count stays true to state even
      // where the history does not join up with today's counts. Undoing the change that made an
      // item pass adds 0 - 1 = -1.
      count[c.format] += static_cast<int>(passed(c.before)) - static_cast<int>(passed(s));
      s = c.before;
    }
    for (int f = 0; f < FORMAT_COUNT; ++f) row.passed_per_day[f][i] = count[f];
  }
}

void find_misses(const Learner& l, const std::array<Record, FORMAT_COUNT>& now, StudentRow& row) {
  size_t items = now[0].size();
  std::vector<Miss> all(items);
  for (size_t i = 0; i < items; ++i) all[i].pos = static_cast<int>(i);
  if (l.has_history) {
    for (const Change& c : l.history) {
      // The format is not looked at, since misses of all formats add up on the same item.
      if (!c.missed() || c.pos < 0 || static_cast<size_t>(c.pos) >= items) continue;
      ++all[c.pos].misses;
      all[c.pos].last = std::max(all[c.pos].last, c.at);
    }
  } else {
    // Each format whose present class is SCORE_MISSED adds one, so an item gets at most 3 here and
    // last stays 0.
    for (const Record& r : now)
      for (size_t i = 0; i < items; ++i)
        all[i].misses += score_class(r[i].asked, r[i].streak) == SCORE_MISSED;
  }
  std::erase_if(all, [](const Miss& m) { return m.misses == 0; });
  // The swapped operands sort downwards, by misses and then by the latest miss; full ties keep the
  // chronology's order.
  std::stable_sort(all.begin(), all.end(), [](const Miss& a, const Miss& b) {
    return std::tie(b.misses, b.last) < std::tie(a.misses, a.last);
  });
  if (all.size() > static_cast<size_t>(TOP_MISSES)) all.resize(TOP_MISSES);
  row.misses = std::move(all);
}

int total(const std::array<int, FORMAT_COUNT>& a) { return a[0] + a[1] + a[2]; }

std::vector<std::string> dates(int64_t today, int days) {
  std::vector<std::string> out;
  for (int i = days - 1; i >= 0; --i) out.push_back(date_of(today - i));
  return out;
}

}  // namespace

int class_index(ScoreClass cls) {
  for (int i = 0; i < SCORE_CLASS_COUNT; ++i)
    if (SCORE_CLASSES[i].cls == cls) return i;
  return 0;
}

int64_t day_of(int64_t ms, int utc_offset_minutes) {
  // The offset is added before dividing, so days change at local midnight: at 540 minutes, 15:00
  // UTC on day 0 comes to exactly MS_PER_DAY, which is day 1.
  return floor_div(ms + utc_offset_minutes * kMsPerMinute, MS_PER_DAY);
}

// Days to a civil date (proleptic Gregorian), after H. Hinnant's public-domain algorithm.
std::string date_of(int64_t day) {
  int64_t z = day + 719468;
  int64_t era = floor_div(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // Years are counted from March here, so January and February need one more. Day 0 gives era 4,
  // yoe 369 and mp 10, hence m = 1 and y = 369 + 1600 + 1 = 1970.
  int64_t y = yoe + era * 400 + (m <= 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d));
  return buf;
}

ClassReport make_report(const Chronology& c, const std::vector<Learner>& learners,
                        const Options& options) {
  ClassReport out;
  const size_t items = c.items.size();
  out.utc_offset_minutes = options.utc_offset_minutes;
  out.items = static_cast<int>(items);
  out.students = static_cast<int>(learners.size());
  Day day{day_of(options.now, options.utc_offset_minutes), options.utc_offset_minutes};
  out.active_days = dates(day.today, ACTIVE_DAYS);
  out.progress_days = dates(day.today, PROGRESS_DAYS);

  std::vector<ItemRow> per_item(items);
  for (size_t i = 0; i < items; ++i) per_item[i].pos = static_cast<int>(i);

  for (const Learner& l : learners) {
    std::array<Record, FORMAT_COUNT> now;
    for (int f = 0; f < FORMAT_COUNT; ++f) now[f] = sized(l.now[f], items);
    StudentRow row;
    row.number = l.number;
    row.name = l.name;
    row.has_history = l.has_history;
    row.last_activity = l.last_activity;
    for (const Change& ch : l.history) row.last_activity = std::max(row.last_activity, ch.at);
    for (int f = 0; f < FORMAT_COUNT; ++f)
      for (size_t i = 0; i < items; ++i) {
        ScoreClass cls = score_class(now[f][i].asked, now[f][i].streak);
        ++row.classes[f][class_index(cls)];
        per_item[i].shares.missed[f] += cls == SCORE_MISSED;
        per_item[i].shares.passed[f] += cls == SCORE_PASSED;
      }
    count_sets(l, day, row);
    passed_per_day(l, now, day, row);
    find_misses(l, now, row);
    out.rows.push_back(std::move(row));
  }
  std::stable_sort(out.rows.begin(), out.rows.end(),
                   [](const StudentRow& a, const StudentRow& b) { return a.number < b.number; });

  for (size_t e = 0; e < c.eras.size(); ++e) {
    EraRow era{static_cast<int>(e), 0, {}};
    for (size_t i = 0; i < items; ++i) {
      // An item with era -1 matches no row, so the era rows may hold fewer items than the report.
      if (c.items[i].era != static_cast<int>(e)) continue;
      ++era.items;
      for (int f = 0; f < FORMAT_COUNT; ++f) {
        era.shares.missed[f] += per_item[i].shares.missed[f];
        era.shares.passed[f] += per_item[i].shares.passed[f];
      }
    }
    out.era_rows.push_back(era);
  }

  out.item_rows = std::move(per_item);
  std::stable_sort(out.item_rows.begin(), out.item_rows.end(),
                   [](const ItemRow& a, const ItemRow& b) {
                     int am = total(a.shares.missed), bm = total(b.shares.missed);
                     if (am != bm) return am > bm;
                     // With equal misses, the item fewer students have passed comes first.
                     return total(a.shares.passed) < total(b.shares.passed);
                   });

  for (int f = 0; f < FORMAT_COUNT; ++f) {
    out.class_passed_per_day[f].assign(PROGRESS_DAYS, std::nullopt);
    for (int i = 0; i < PROGRESS_DAYS; ++i) {
      double sum = 0;
      int known = 0;
      for (const StudentRow& r : out.rows)
        if (r.passed_per_day[f][i]) {
          sum += *r.passed_per_day[f][i];
          ++known;
        }
      // Students whose day is unknown are left out of both sum and divisor: 4, unknown and 8 give
      // 6. A day known for nobody stays nullopt.
      if (known) out.class_passed_per_day[f][i] = sum / known;
    }
  }
  return out;
}

}  // namespace report
