// SPDX-License-Identifier: GPL-2.0-or-later
// The editions of the chronology shipped with the program, and how a learner's counts follow
// each item from one edition to the next. Result files hold counts by position; an item keeps
// its id across editions while its position may change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace editions {

// A data file known by its exact bytes, so that an edited copy is never taken for it.
struct Fingerprint {
  size_t size = 0;
  uint64_t hash = 0;  // FNV-1a, 64 bits
  bool operator==(const Fingerprint&) const = default;
};
Fingerprint fingerprint(std::string_view bytes);

// Every edition shipped so far, the current one among them.
std::span<const Fingerprint> shipped();

// The ids of the items of a data file, in file order: those written after the two codes as
// id=N (0 for an item without one); for a file that carries none, as the first edition, the
// positions counted from 1.
std::vector<int> item_ids(std::string_view data_file);

// A result file for the items new_ids from one for the items old_ids: each item's two counts
// move with its id to its new position; an item new to the edition starts at 0 0. Counts that
// the old file cannot give are 0, as the program reads them.
std::string move_counts(std::string_view result_file, const std::vector<int>& old_ids,
                        const std::vector<int>& new_ids);

}  // namespace editions
