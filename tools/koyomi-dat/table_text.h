// SPDX-License-Identifier: GPL-2.0-or-later
// A table as spreadsheets save it, before its cells are read as a chronology.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chronology.h"

namespace dat {

struct TableText {
  std::string utf8;           // the text without its byte order mark
  std::vector<Fault> faults;  // one, when the table cannot be read as UTF-8 rows with tabs
};
// The text of a table in UTF-8 (with or without a byte order mark) or UTF-16 with one. A table
// in another encoding, with NUL bytes, with CR alone at its line ends or with commas between its
// cells gets one fault that says how to save it.
TableText decode_table(std::string_view bytes);

struct RawRow {
  int no = 0;                      // the line the row starts on
  std::vector<std::string> cells;  // without their quotes
  bool line_break = false;         // a quoted cell holds a line end
};
// The rows of a table: cells between tabs, each in double quotes or not (a doubled quote inside
// stands for one); a row ends at a line end outside quotes. lines: the lines of the text.
std::vector<RawRow> table_rows(std::string_view text, int* lines = nullptr);

}  // namespace dat
