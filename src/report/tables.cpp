// SPDX-License-Identifier: GPL-2.0-or-later
#include "report/tables.h"

#include <cstdio>

namespace report {

namespace {

// Lays the class report out as tables of text cells and writes a table as CSV or TSV. Each builder
// pushes its headings first and then rows in the same column order, so a column added to one needs
// its partner in the other at the same place. Quoting and the formula guard are left to
// write_table, which sends the cells through cell_text, so the builders hand over plain text.
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr int64_t kMsPerMinute = 60'000;

std::string str(int n) { return std::to_string(n); }

std::string two_decimals(const std::optional<double>& v) {
  if (!v) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", *v);
  return buf;
}

// A spreadsheet runs a cell that starts with one of these as a formula.
bool formula_like(const std::string& cell) {
  return !cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos;
}

// The apostrophe goes on before the separator is dealt with, so in CSV it lands inside the quotes:
// =1,2 is written as "'=1,2".
std::string cell_text(std::string cell, Separator sep) {
  // A new string, not an insert in place, which GCC 12 warns of wrongly (-Wrestrict) at -O2.
  if (formula_like(cell)) cell = std::string("'") + cell;
  if (sep == Separator::tab) {
    // Nothing is quoted in TSV, so tabs and line ends inside a cell become spaces; otherwise they
    // would split the row.
    for (char& ch : cell)
      if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    return cell;
  }
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char ch : cell) {
    // A quote inside a quoted cell is doubled: say "x" is written as "say ""x""".
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

}  // namespace

// Adding whole before dividing by twice whole rounds a half up: 1 of 16 gives (2000 + 16) / 32 =
// 63 tenths, written 6.3.
std::string percent(int count, int whole) {
  if (whole <= 0) return "";
  // Tenths of a per cent, a half rounded up, in whole numbers: the page rounds alike.
  long long tenths = (2000LL * count + whole) / (2LL * whole);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string local_time(int64_t ms, int utc_offset_minutes) {
  if (ms == 0) return "";
  int64_t day = day_of(ms, utc_offset_minutes);
  // day_of rounds down, so this is never negative, even before 1970. Seconds are cut off and not
  // rounded.
  int64_t into_day = ms + utc_offset_minutes * kMsPerMinute - day * MS_PER_DAY;
  int minutes = static_cast<int>(into_day / kMsPerMinute);
  char buf[16];
  std::snprintf(buf, sizeof buf, " %02d:%02d", minutes / 60, minutes % 60);
  return date_of(day) + buf;
}

Table students_table(const ClassReport& r) {
  Table t;
  std::vector<std::string> head = {"出席番号", "名前", "最後の学習", "学習した日数(14日間)"};
  for (const std::string& d : r.active_days) head.push_back("試験セット " + d);
  // Format outside, class inside: the same nesting as ClassCounts, which the row loop below walks
  // in step.
  for (const char* f : FORMAT_NAMES)
    for (const ScoreClassLook& look : SCORE_CLASSES)
      head.push_back(std::string(f) + " " + look.name);
  t.push_back(head);
  for (const StudentRow& s : r.rows) {
    std::vector<std::string> row = {str(s.number), s.name,
                                    local_time(s.last_activity, r.utc_offset_minutes)};
    // Without history a 0 would read as a learner who did nothing. The day cells are left empty
    // but still pushed, to keep the later columns in place.
    row.push_back(s.has_history ? str(s.days_active) : "履歴なし");
    for (int n : s.sets_per_day) row.push_back(s.has_history ? str(n) : "");
    for (const auto& per_format : s.classes)
      for (int n : per_format) row.push_back(str(n));
    t.push_back(row);
  }
  return t;
}

namespace {

void share_heads(std::vector<std::string>& head) {
  for (const char* f : FORMAT_NAMES) {
    head.push_back(std::string(f) + " 残念(%)");
    head.push_back(std::string(f) + " 合格(%)");
  }
}

void share_cells(std::vector<std::string>& row, const Shares& s, int whole) {
  for (int f = 0; f < FORMAT_COUNT; ++f) {
    row.push_back(percent(s.missed[f], whole));
    row.push_back(percent(s.passed[f], whole));
  }
}

}  // namespace

Table items_table(const Chronology& c, const ClassReport& r) {
  Table t;
  std::vector<std::string> head = {"順位", "項目", "年", "出来事", "時代"};
  share_heads(head);
  t.push_back(head);
  int rank = 0;
  for (const ItemRow& i : r.item_rows) {
    const Item& item = c.items[i.pos];
    // The rank is just the place in item_rows, so items with equal shares still get different
    // numbers.
    std::vector<std::string> row = {str(++rank), str(i.pos + 1), item.year, item.event,
                                    c.era_of(item)};
    share_cells(row, i.shares, r.students);
    t.push_back(row);
  }
  return t;
}

Table eras_table(const Chronology& c, const ClassReport& r) {
  Table t;
  std::vector<std::string> head = {"時代", "項目数"};
  share_heads(head);
  t.push_back(head);
  for (const EraRow& e : r.era_rows) {
    std::vector<std::string> row = {c.eras[e.era], str(e.items)};
    // An era's shares are sums over its items, so the whole is too: 30 students and 4 items make
    // 120, and 30 misses are 25.0. An era without items gets empty cells.
    share_cells(row, e.shares, r.students * e.items);
    t.push_back(row);
  }
  return t;
}

Table progress_table(const ClassReport& r) {
  Table t;
  std::vector<std::string> head = {"日付"};
  for (const char* f : FORMAT_NAMES) head.push_back(std::string(f) + " 合格(1人平均)");
  t.push_back(head);
  for (size_t d = 0; d < r.progress_days.size(); ++d) {
    std::vector<std::string> row = {r.progress_days[d]};
    // Indexing by d relies on the series being as long as progress_days; make_report gives both
    // PROGRESS_DAYS entries.
    for (const auto& series : r.class_passed_per_day) row.push_back(two_decimals(series[d]));
    t.push_back(row);
  }
  return t;
}

std::string write_table(const Table& t, Separator sep, bool bom) {
  std::string out = bom ? kBom : "";
  for (const auto& row : t) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += sep == Separator::tab ? '\t' : ',';
      out += cell_text(row[i], sep);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace report
