// SPDX-License-Identifier: GPL-2.0-or-later
// The readable source of a data file: UTF-8, one tab-separated row per item, with the title
// lines, the eras and the levels in rows of their own that begin with a marker.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "chronology.h"
#include "pc98/say.h"
#include "pc98/sjis.h"
#include "table_text.h"

namespace dat {

namespace {

const char* const kColumns[] = {"era",    "level",  "year",   "event",  "question", "answer",
                                "wrong1", "wrong2", "wrong3", "wrong4", "note"};
constexpr size_t kCells = std::size(kColumns);
const char kIdColumn[] = "id";
constexpr size_t kRequired = kCells - 1;  // the note column may be left out

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

std::string quote_if_needed(const std::string& s) {
  if (s.empty() || s.front() != '"') return s;
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Shift-JIS of a cell of UTF-8 text, one character at a time; on failure a message on what
// (the cell) that names the first character Shift-JIS lacks, and its usual stand-in.
bool to_sjis(const std::string& utf8, const std::string& what, std::string& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    char32_t c = 0;
    if (!pc98::next_utf8(utf8, i, c)) i = start + 1;
    const std::string ch = utf8.substr(start, i - start);
    bool ok = false;
    out += pc98::to_sjis(ch, &ok);
    if (!ok) {
      const std::string instead = stand_in(ch);
      why = instead.empty()
                ? pc98::say(
                      "%s has 「%s」, which Shift-JIS (CP932) lacks: write it with another "
                      "character",
                      what, ch)
                : pc98::say("%s has 「%s」, which Shift-JIS (CP932) lacks: write 「%s」 instead",
                            what, ch, instead);
      return false;
    }
  }
  return true;
}

// A line number in the layout column: empty for none, -1 when not a number.
int line_cell(const std::string& s) {
  if (s.empty()) return 0;
  if (!all_digits(s) || s.size() > 3) return -1;
  return std::stoi(s);
}

// Whether the names can stand for their numbers in the item rows.
bool names_usable(const std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (const auto& n : names) {
    if (n.empty() || all_digits(n) || n[0] == '#' || n[0] == '"' || !seen.insert(n).second)
      return false;
  }
  return true;
}

std::string cell_of(std::string s) {
  std::replace(s.begin(), s.end(), '\t', ' ');
  return quote_if_needed(s);
}

}  // namespace

namespace {

struct Row {
  int no;
  std::vector<std::string> cells;  // unquoted; Shift-JIS when the whole source converted
};

// Reads the rows of a source one kind at a time: the column row, the title rows, the era and
// level rows (with the count rows of a given header layout), then the item rows, which need
// the era and level names.
class TsvReader {
 public:
  explicit TsvReader(std::string_view text) : text_(text) {}

  TsvResult read() {
    TableText table = decode_table(text_);
    if (!table.faults.empty()) {
      r_.faults = std::move(table.faults);
      return finish();
    }
    decoded_ = std::move(table.utf8);
    // Tabs, line ends, spaces and quotes never occur inside a Shift-JIS character, so a source
    // that converts as a whole is read in Shift-JIS; otherwise each cell is converted and the
    // one that fails is named.
    converted_ = pc98::to_sjis(decoded_, &whole_);
    text_ = whole_ ? std::string_view(converted_) : std::string_view(decoded_);
    split_rows();
    if (!column_row()) return finish();
    for (size_t k = 1; k < rows_.size(); ++k) {
      const Row& row = rows_[k];
      std::vector<std::string> cells = row_cells(row);
      std::string id = trim(cells[0]);
      cells.erase(cells.begin(), cells.begin() + first_);
      const std::string marker = trim(cells[0]);
      if (marker.empty() || marker[0] != '#') {
        item_rows_.push_back({&row, std::move(id), std::move(cells)});
        continue;
      }
      if (first_ && !id.empty()) fault(row.no, pc98::say("a %s row has no id", utf8(marker)));
      marker_row(row, marker, cells);
    }
    header_layout();
    for (const ItemRow& ir : item_rows_) item_row(ir);
    return finish();
  }

 private:
  struct ItemRow {
    const Row* row;
    std::string id;
    std::vector<std::string> cells;  // from the era column on
  };

  void fault(int row, std::string m) { r_.faults.push_back({row, std::move(m)}); }
  std::string utf8(const std::string& cell) const { return whole_ ? show(cell) : cell; }
  std::string sjis(const std::string& cell, int row, const std::string& what) {
    std::string out, why;
    if (whole_) return cell;
    if (!to_sjis(cell, what, out, why)) fault(row, why);
    return out;
  }

  TsvResult finish() {
    std::stable_sort(r_.faults.begin(), r_.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    return std::move(r_);
  }

  void split_rows() {
    for (RawRow& raw : table_rows(text_, &r_.last_row)) {
      if (raw.line_break)
        fault(raw.no, pc98::say("a cell holds a line break (Alt+Enter in the spreadsheet), which a "
                                "line of the data file cannot"));
      Row row{raw.no, std::move(raw.cells)};
      bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                               [](const std::string& c) { return trim(c).empty(); });
      if (!blank) rows_.push_back(std::move(row));
    }
  }

  // The first row names the columns; the id column may lead them.
  bool column_row() {
    if (rows_.empty()) {
      fault(1, pc98::say("empty source: the first row names the columns"));
      return false;
    }
    std::vector<std::string> head = rows_.front().cells;
    while (!head.empty() && trim(head.back()).empty()) head.pop_back();
    first_ = !head.empty() && trim(head[0]) == kIdColumn ? 1 : 0;
    bool ok = head.size() >= first_ + kRequired && head.size() <= first_ + kCells;
    for (size_t i = first_; ok && i < head.size(); ++i) ok = trim(head[i]) == kColumns[i - first_];
    if (ok) return true;
    std::string names;
    for (const char* n : kColumns) names += std::string(names.empty() ? "" : " ") + n;
    // A column left out is named; otherwise the row is not in the columns' order.
    for (size_t i = 0; i < kRequired; ++i) {
      if (std::any_of(head.begin(), head.end(),
                      [&](const std::string& h) { return trim(h) == kColumns[i]; }))
        continue;
      fault(rows_.front().no,
            pc98::say("there is no column %s (the first row names the columns, in "
                      "this order, separated by tabs: %s; an id column may come "
                      "first)",
                      kColumns[i], names));
      return false;
    }
    fault(rows_.front().no, pc98::say("the first row must name the columns, separated by tabs: %s "
                                      "(an id column may come first)",
                                      names));
    return false;
  }

  // The cells of a row, as many as the columns at least; a fault for any beyond them.
  std::vector<std::string> row_cells(const Row& row) {
    std::vector<std::string> cells = row.cells;
    const size_t columns = first_ + kCells;
    cells.resize(std::max(cells.size(), columns));
    for (size_t i = columns; i < cells.size(); ++i)
      if (!trim(cells[i]).empty()) {
        fault(row.no, pc98::say("more cells than the %s columns", columns));
        break;
      }
    return cells;
  }

  void marker_row(const Row& row, const std::string& marker,
                  const std::vector<std::string>& cells) {
    for (size_t i = 4; i < kCells; ++i)
      if (!trim(cells[i]).empty()) {
        fault(row.no, pc98::say("a %s row has at most four cells", utf8(marker)));
        break;
      }
    if (marker == "#title") {
      title_row(row, cells);
    } else if (marker == "#era" || marker == "#level") {
      list_row(row, marker, cells);
    } else if (marker == "#eras" || marker == "#levels") {
      count_row(row, marker, cells);
    } else {
      fault(row.no, pc98::say("unknown marker %s (the markers are #title, #era, #level, #eras and "
                              "#levels)",
                              utf8(marker)));
    }
  }

  void title_row(const Row& row, const std::vector<std::string>& cells) {
    Chronology& c = r_.data;
    if (titles_ == 2) {
      fault(row.no, pc98::say("a third #title row: the file has two title lines"));
      return;
    }
    c.title_src[titles_] = row.no;
    c.title[titles_++] = sjis(cells[1], row.no, pc98::say("title"));
    if (!trim(cells[2]).empty() || !trim(cells[3]).empty())
      fault(row.no, pc98::say("a #title row has only the text of the line"));
  }

  // The line column of an #era, #level, #eras or #levels row.
  int line_of(const Row& row, const std::vector<std::string>& cells) {
    int line = line_cell(trim(cells[2]));
    if (line < 0) fault(row.no, pc98::say("the line column holds a header line number"));
    any_line_ |= line != 0;
    return std::max(line, 0);
  }

  void list_row(const Row& row, const std::string& marker, const std::vector<std::string>& cells) {
    Chronology& c = r_.data;
    const bool era = marker == "#era";
    int line = line_of(row, cells);
    all_lines_ &= line != 0;
    std::string name = trim(cells[1]);
    if (name.empty()) fault(row.no, pc98::say("the %s row has no name", marker));
    Name n{sjis(name, row.no, era ? pc98::say("era name") : pc98::say("level name")), line, row.no};
    std::string note = trim(cells[3]);
    int& note_row = era ? era_note_row_ : level_note_row_;
    if (note_row)
      fault(note_row, era ? pc98::say("a note may follow only the last era name")
                          : pc98::say("a note may follow only the last level name"));
    (era ? c.era_note : c.level_note) =
        note.empty() ? std::string() : sjis(note, row.no, pc98::say("note"));
    note_row = note.empty() ? 0 : row.no;
    (era ? c.eras : c.levels).push_back(std::move(n));
    (era ? era_names_ : level_names_).push_back(name);
  }

  void count_row(const Row& row, const std::string& marker, const std::vector<std::string>& cells) {
    Chronology& c = r_.data;
    const bool era = marker == "#eras";
    int line = line_of(row, cells);
    if (line == 0) fault(row.no, pc98::say("a %s row gives the line of the count", marker));
    if (!trim(cells[1]).empty() || !trim(cells[3]).empty())
      fault(row.no, pc98::say("a %s row has only the line of the count", marker));
    (era ? c.era_count_line : c.level_count_line) = line;
    (era ? c.era_count_src : c.level_count_src) = row.no;
    (era ? era_count_row_ : level_count_row_) = true;
  }

  // The header layout: given for every word of the lists, or for none.
  void header_layout() {
    Chronology& c = r_.data;
    const int at = rows_.front().no;
    if (!any_line_) {
      c.era_count_line = c.level_count_line = 0;
      for (Name& n : c.eras) n.line = 0;
      for (Name& n : c.levels) n.line = 0;
      return;
    }
    if (!all_lines_ || !era_count_row_ || !level_count_row_) {
      fault(at, pc98::say("header lines are given for some rows only: give the line to every #era "
                          "and #level row and to #eras and #levels, or to none"));
      return;
    }
    int prev = c.era_count_line;
    bool order = prev >= FIRST_LIST_LINE;
    for (const Name& n : c.eras) order = order && n.line >= prev, prev = n.line;
    order = order && c.level_count_line > prev;
    prev = c.level_count_line;
    for (const Name& n : c.levels) order = order && n.line >= prev, prev = n.line;
    if (!order)
      fault(at, pc98::say("header lines must run from line 3 upwards in the order of the rows, and "
                          "the level count must stand below the last era name"));
  }

  // unknown: the message for a cell that is neither a name nor a number (the cell).
  std::string resolve(const std::string& cell, const std::vector<std::string>& names,
                      const char* unknown, int row) {
    auto it = std::find(names.begin(), names.end(), cell);
    if (it != names.end() && std::count(names.begin(), names.end(), cell) == 1)
      return std::to_string(it - names.begin());
    if (all_digits(cell) || cell.empty()) return cell;
    fault(row, pc98::fill(unknown, {utf8(cell)}));
    return cell;
  }

  // The id cell of an item row, when the source has the column: a positive number that no
  // other row has.
  int item_id(const ItemRow& ir) {
    const int no = ir.row->no;
    int id = id_number(ir.id);
    if (id == 0) {
      fault(no, ir.id.empty() ? pc98::say("the id is missing (every item row has one when the "
                                          "source has the id column)")
                              : pc98::say("id 「%s」 is not a whole number from 1 to %s",
                                          utf8(ir.id), kMaxId));
      return 0;
    }
    auto [pos, fresh] = id_row_.emplace(id, no);
    if (!fresh) r_.faults.push_back({no, pc98::say("id %s stands twice", ir.id), pos->second});
    return id;
  }

  // A column by its name and its letter in the spreadsheet.
  std::string column_label(size_t column) const {
    std::string letter;
    for (size_t n = column + first_ + 1; n > 0; n = (n - 1) / 26)
      letter.insert(letter.begin(), static_cast<char>('A' + (n - 1) % 26));
    return pc98::say("column %s (%s)", kColumns[column], letter);
  }

  // A year as a spreadsheet shows it rather than as digits: full-width digits, 年 after it, a
  // thousands separator. A fault that says how to mend it, and the digits meant; empty when the
  // cell is none of these.
  std::string year_cell(const std::string& cell, int row) {
    std::string digits;
    bool wide = false, nen = false, separator = false;
    for (size_t i = 0; i < cell.size();) {
      const size_t start = i;
      char32_t c = 0;
      if (!pc98::next_utf8(cell, i, c)) return {};
      if (c >= U'０' && c <= U'９') {
        wide = true;
        digits += static_cast<char>('0' + (c - U'０'));
      } else if (c == U'年') {
        nen = true;
      } else if (c == U',' || c == U'，' || c == U'.') {
        separator = true;
      } else if (c >= U'0' && c <= U'9') {
        digits += cell[start];
      } else {
        return {};
      }
    }
    if (digits.empty() || !(wide || nen || separator)) return {};
    const std::string where = column_label(2);
    if (wide)
      fault(row, pc98::say("%s: the year 「%s」 is in full-width digits: type it in half-width "
                           "digits (半角数字で): %s",
                           where, cell, digits));
    else if (nen)
      fault(row,
            pc98::say("%s: the year 「%s」 has 年 in it: give the digits alone (%s); where the "
                      "spreadsheet adds 年, set the cell's number format to a plain number",
                      where, cell, digits));
    else
      fault(row, pc98::say("%s: the year 「%s」 has a thousands separator: set the cell's number "
                           "format in the spreadsheet to a number without it (%s)",
                           where, cell, digits));
    return digits;
  }

  void item_row(const ItemRow& ir) {
    const Row& row = *ir.row;
    std::vector<std::string> cells = ir.cells;
    for (auto& s : cells) s = trim(s);
    auto text = [&](size_t column) { return sjis(cells[column], row.no, column_label(column)); };
    Item it;
    it.src = row.no;
    if (first_) it.id = item_id(ir);
    it.era =
        resolve(cells[0], era_names_,
                pc98::translated("unknown era 「%s」: give the name of a #era row or its number "
                                 "from 0"),
                row.no);
    it.level =
        resolve(cells[1], level_names_,
                pc98::translated("unknown level 「%s」: give the name of a #level row or its "
                                 "number from 0"),
                row.no);
    it.year = year_cell(utf8(cells[2]), row.no);
    if (it.year.empty()) it.year = text(2);
    it.event = text(3);
    it.question = text(4);
    it.answer = text(5);
    for (int i = 0; i < WRONG_COUNT; ++i) {
      std::string w = text(6 + i);
      if (!w.empty()) it.wrong.push_back(std::move(w));
    }
    it.note = text(10);
    if (it.note.rfind(kIdTag, 0) == 0)
      fault(row.no,
            pc98::say("a note may not begin with %s (the data file keeps an item's id there)",
                      kIdTag));
    r_.data.items.push_back(std::move(it));
  }

  std::string_view text_;
  std::string decoded_, converted_;
  bool whole_ = false;
  TsvResult r_;
  std::vector<Row> rows_;
  size_t first_ = 0;  // 1 when the id column leads
  std::vector<ItemRow> item_rows_;
  std::vector<std::string> era_names_, level_names_;  // as the cells hold them
  std::map<int, int> id_row_;
  int titles_ = 0;
  int era_note_row_ = 0, level_note_row_ = 0;
  bool any_line_ = false, all_lines_ = true, era_count_row_ = false, level_count_row_ = false;
};

}  // namespace

TsvResult read_tsv(std::string_view text) { return TsvReader(text).read(); }

bool is_table(std::string_view bytes) {
  const TableText t = decode_table(bytes);
  std::string_view text = t.utf8;
  const std::vector<RawRow> rows =
      table_rows(text.substr(0, std::min(text.find('\n'), text.find('\r'))));
  if (rows.empty()) return false;
  const std::vector<std::string>& head = rows[0].cells;
  const size_t lead = !head.empty() && trim(head[0]) == kIdColumn ? 1 : 0;
  return head.size() >= lead + 2 && trim(head[lead]) == kColumns[0] &&
         trim(head[lead + 1]) == kColumns[1];
}

std::string write_tsv(const Chronology& c) {
  // Written in Shift-JIS and converted once at the end: the separators are ASCII either way.
  auto u = [](const std::string& sjis) { return cell_of(sjis); };
  std::string out;
  auto row = [&](std::initializer_list<std::string> cells) {
    std::vector<std::string> v(cells);
    while (v.size() > 1 && v.back().empty()) v.pop_back();
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "\t" : "") + v[i];
    out += '\n';
  };
  // The id column, when the items have ids; the other rows leave it empty.
  const bool ids =
      std::any_of(c.items.begin(), c.items.end(), [](const Item& it) { return it.id; });
  const std::string lead = ids ? "\t" : "";
  {
    std::string head = ids ? std::string(kIdColumn) + "\t" : "";
    for (size_t i = 0; i < kCells; ++i) head += std::string(i ? "\t" : "") + kColumns[i];
    out += head + '\n';
  }
  auto marker_row = [&](std::initializer_list<std::string> cells) {
    out += lead;
    row(cells);
  };
  for (const auto& t : c.title) marker_row({"#title", u(t)});

  const bool lines = !standard_layout(c);
  auto ln = [&](int line) { return lines ? std::to_string(line) : std::string(); };
  auto list = [&](const char* count_marker, const char* marker, int count_line,
                  const std::vector<Name>& names, const std::string& note) {
    if (lines) marker_row({count_marker, "", ln(count_line)});
    for (size_t i = 0; i < names.size(); ++i)
      marker_row({marker, u(names[i].text), ln(names[i].line),
                  i + 1 == names.size() ? u(note) : std::string()});
  };
  list("#eras", "#era", c.era_count_line, c.eras, c.era_note);
  list("#levels", "#level", c.level_count_line, c.levels, c.level_note);

  auto names_of = [&](const std::vector<Name>& names) {
    std::vector<std::string> v;
    for (const Name& n : names) v.push_back(n.text);
    return v;
  };
  const std::vector<std::string> eras = names_of(c.eras), levels = names_of(c.levels);
  const bool era_names = names_usable(eras), level_names = names_usable(levels);
  auto name_cell = [](const std::string& index, const std::vector<std::string>& names,
                      bool usable) {
    if (usable && all_digits(index) && index.size() <= 3) {
      size_t i = std::stoul(index);
      if (i < names.size() && std::to_string(i) == index) return names[i];
    }
    return cell_of(index);
  };
  for (const Item& it : c.items) {
    std::string w[WRONG_COUNT];
    for (size_t i = 0; i < it.wrong.size(); ++i) {
      size_t k = std::min(i, static_cast<size_t>(WRONG_COUNT - 1));
      if (!w[k].empty()) w[k] += ' ';
      w[k] += it.wrong[i];
    }
    if (ids) out += (it.id ? std::to_string(it.id) : std::string()) + "\t";
    row({name_cell(it.era, eras, era_names), name_cell(it.level, levels, level_names), u(it.year),
         u(it.event), u(it.question), u(it.answer), u(w[0]), u(w[1]), u(w[2]), u(w[3]),
         u(it.note)});
  }
  return utf8_of(out, nullptr);
}

}  // namespace dat
