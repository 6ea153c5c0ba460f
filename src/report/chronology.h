// SPDX-License-Identifier: GPL-2.0-or-later
// What a report shows of a chronology: the eras and, per item, its lasting id, year, event and
// era, as UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

struct Item {
  int id = 0;    // the item's lasting number (its position from 1 in a file without ids)
  int era = -1;  // index into Chronology::eras; -1 when the file names none that exists
  std::string year, event;
};

struct Chronology {
  std::vector<std::string> eras;
  std::vector<Item> items;  // in file order: the positions of the result files' lines
  std::string era_of(const Item& item) const;
};

// Reads the data file as the program reads it: the two lists of the header, then every whole
// four-line item record. false when it is no chronology (no era or no level, or no item).
bool read_chronology(std::string_view dat, Chronology& out);

}  // namespace report
