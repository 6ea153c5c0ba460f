// SPDX-License-Identifier: GPL-2.0-or-later
// A learner's counts per item and what changed between two accepted versions of a result file:
// the history from which any day's state of a learner is shown again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

constexpr int FORMAT_COUNT = 3;  // question formats, each with a result file of its own

// One item's line of a result file.
struct Counts {
  int asked = 0;   // exam sets in which the item was asked
  int streak = 0;  // of them, in a row right at the first try
  bool operator==(const Counts&) const = default;
};

// A result file's counts by item position; always the chronology's item count long.
using Record = std::vector<Counts>;

// The counts of a result file as the program reads them: line by line, a line it cannot read
// as 0 0, times asked 0-32767 and the streak 0-2; items the file lacks are 0 0.
Record read_result(std::string_view bytes, size_t items);

// What one accepted version changed for one item. Times are milliseconds since 1970 (UTC).
struct Change {
  int64_t at = 0;
  int format = 0;
  int64_t version = 0;  // the version of the file that made the change: one save
  int pos = 0;          // the item's position in the chronology
  int id = 0;           // the item's lasting id
  Counts before, after;
  // An exam set in which the item was answered wrong at the first try.
  bool missed() const { return after.asked > before.asked && after.streak == 0; }
};

// The changes of one save: the items whose counts differ between before (empty: a new file,
// all 0 0) and after. ids: the items' lasting ids by position.
std::vector<Change> changes_between(int64_t at, int format, int64_t version, const Record& before,
                                    const Record& after, const std::vector<int>& ids);

// The exam sets one save stands for. The program saves after each set, so a save normally holds
// one; a device that was offline sends the last of several, in which an item asked in k sets
// went up by k and no set holds more than ten items. Saves that only clear or rewrite hold none.
int exam_sets(const std::vector<Change>& one_save);

}  // namespace report
