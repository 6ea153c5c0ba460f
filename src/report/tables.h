// SPDX-License-Identifier: GPL-2.0-or-later
// The report's tables as a spreadsheet opens them: CSV in UTF-8 with a byte-order mark, so that
// Excel reads it as Japanese, and TSV.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"

namespace report {

// Rows of cells, the column names first.
using Table = std::vector<std::vector<std::string>>;

Table students_table(const ClassReport& r);
Table items_table(const Chronology& c, const ClassReport& r);
Table eras_table(const Chronology& c, const ClassReport& r);
Table progress_table(const ClassReport& r);

enum class Separator { comma, tab };

// The table's text with CR LF line ends; bom puts the UTF-8 byte-order mark first. A cell that
// a spreadsheet would take for a formula (a learner may name themselves "=...") is kept as text.
std::string write_table(const Table& t, Separator sep, bool bom);

// A share of a count out of whole, in per cent with one decimal, a half rounded up ("40.0",
// "6.3" for 1 of 16); empty for no whole.
std::string percent(int count, int whole);
// A time as the school's calendar shows it: "YYYY-MM-DD HH:MM"; empty for 0.
std::string local_time(int64_t ms, int utc_offset_minutes);

}  // namespace report
