// SPDX-License-Identifier: GPL-2.0-or-later
#include "report/history.h"

#include <algorithm>
#include <sstream>

#include "data/d_file.h"
#include "data/safe_file.h"
#include "data/score_class.h"

namespace report {

namespace {
// Parses result files into counts per item, and works out what one save changed and how many exam
// sets it stands for. Records are compared position by position, and the changes of a single save
// are what exam_sets expects.
constexpr size_t kLineMax = 64;
}

Record read_result(std::string_view bytes, size_t items) {
  Record out(items);
  std::istringstream in{std::string(bytes)};
  std::string line;
  for (size_t i = 0; i < items && safe_file::read_line(in, line, kLineMax); ++i) {
    std::istringstream words(line);
    int16_t asked = 0, streak = 0;
    // The line's slot stays 0 0 while i moves on, so the lines after it keep their items.
    if (!safe_file::read_int(words, asked) || !safe_file::read_int(words, streak)) continue;
    out[i].asked = std::clamp<int16_t>(asked, 0, INT16_MAX);
    out[i].streak = std::clamp<int16_t>(streak, 0, STREAK_PASSED);
  }
  return out;
}

std::vector<Change> changes_between(int64_t at, int format, int64_t version, const Record& before,
                                    const Record& after, const std::vector<int>& ids) {
  std::vector<Change> out;
  for (size_t i = 0; i < after.size(); ++i) {
    Counts old = i < before.size() ? before[i] : Counts{};
    if (old == after[i]) continue;
    int id = i < ids.size() ? ids[i] : static_cast<int>(i) + 1;
    out.push_back({at, format, version, static_cast<int>(i), id, old, after[i]});
  }
  return out;
}

int exam_sets(const std::vector<Change>& one_save) {
  int most = 0, asked = 0;
  for (const Change& c : one_save) {
    int up = c.after.asked - c.before.asked;
    if (up < 0) return 0;  // a cleared record: no set was answered
    most = std::max(most, up);
    asked += up;
  }
  // With SET_MAX 10, 23 items asked once more each give max(1, 32 / 10) = 3 sets; a single item up
  // by 4 gives 4.
  return std::max(most, (asked + SET_MAX - 1) / SET_MAX);
}

}  // namespace report
