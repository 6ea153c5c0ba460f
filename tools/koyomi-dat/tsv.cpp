// The readable source of a data file: UTF-8, one tab-separated row per item, with the title
// lines, the eras and the levels in rows of their own that begin with a marker.
#include <algorithm>
#include <iterator>
#include <set>

#include "chronology.h"
#include "pc98/sjis.h"

namespace dat {

namespace {

const char* const kColumns[] = {"era",    "level",  "year",   "event",  "question", "answer",
                                "wrong1", "wrong2", "wrong3", "wrong4", "note"};
constexpr size_t kCells = std::size(kColumns);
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

// Spreadsheets put a cell in double quotes when it begins with one.
std::string unquote(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::string(s);
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    out += s[i];
    if (s[i] == '"' && i + 2 < s.size() && s[i + 1] == '"') ++i;
  }
  return out;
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

std::vector<std::string> split(std::string_view row, char sep) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    size_t p = row.find(sep, start);
    cells.emplace_back(row.substr(start, p == std::string_view::npos ? row.npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return cells;
}

// Length of the UTF-8 sequence that starts with c, 0 when c cannot start one.
int utf8_length(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Shift-JIS of a cell; on failure a message that names the character.
bool to_sjis(const std::string& utf8, std::string& out, std::string& why) {
  bool ok = false;
  out = pc98::to_sjis(utf8, &ok);
  if (ok) return true;
  for (size_t i = 0; i < utf8.size();) {
    int n = utf8_length(static_cast<unsigned char>(utf8[i]));
    if (n == 0 || i + n > utf8.size()) {
      why = "is not UTF-8";
      return false;
    }
    std::string ch = utf8.substr(i, n);
    pc98::to_sjis(ch, &ok);
    if (!ok) {
      why = "has 「" + ch + "」, which Shift-JIS (CP932) lacks";
      return false;
    }
    i += n;
  }
  why = "is not UTF-8";
  return false;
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

TsvResult read_tsv(std::string_view text) {
  TsvResult r;
  Chronology& c = r.data;
  auto fault = [&](int row, std::string m) { r.faults.push_back({row, std::move(m)}); };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  // Tabs, line ends, spaces and quotes never occur inside a Shift-JIS character, so a source
  // that converts as a whole is read in Shift-JIS; otherwise each cell is converted and the
  // one that fails is named.
  bool whole = false;
  const std::string converted = pc98::to_sjis(text, &whole);
  if (whole) text = converted;
  auto utf8 = [&](const std::string& cell) { return whole ? show(cell) : cell; };

  struct Row {
    int no;
    std::vector<std::string> cells;  // unquoted; Shift-JIS when the whole source converted
  };
  std::vector<Row> rows;
  int no = 0;
  for (std::string_view line : split(text, '\n')) {
    ++no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Row row{no, {}};
    for (auto& cell : split(line, '\t')) row.cells.push_back(unquote(cell));
    bool blank = std::all_of(row.cells.begin(), row.cells.end(),
                             [](const std::string& s) { return trim(s).empty(); });
    if (!blank) rows.push_back(std::move(row));
  }
  r.last_row = no;
  if (rows.empty()) {
    fault(1, "empty source: the first row names the columns");
    return r;
  }

  std::vector<std::string> head = rows.front().cells;
  while (!head.empty() && trim(head.back()).empty()) head.pop_back();
  bool head_ok = head.size() >= kRequired && head.size() <= kCells;
  for (size_t i = 0; head_ok && i < head.size(); ++i) head_ok = trim(head[i]) == kColumns[i];
  if (!head_ok) {
    std::string names;
    for (const char* n : kColumns) names += std::string(names.empty() ? "" : " ") + n;
    fault(rows.front().no, "the first row must name the columns, separated by tabs: " + names);
    return r;
  }

  struct ItemRow {
    const Row* row;
    std::string era, level;
  };
  std::vector<ItemRow> item_rows;
  std::vector<std::string> era_names, level_names;  // as the cells hold them
  int titles = 0;
  int era_note_row = 0, level_note_row = 0;
  bool any_line = false, all_lines = true, era_count_row = false, level_count_row = false;

  for (size_t k = 1; k < rows.size(); ++k) {
    const Row& row = rows[k];
    std::vector<std::string> cells = row.cells;
    cells.resize(std::max(cells.size(), kCells));
    for (size_t i = kCells; i < cells.size(); ++i)
      if (!trim(cells[i]).empty()) {
        fault(row.no, "more cells than the " + std::to_string(kCells) + " columns");
        break;
      }
    auto sjis = [&](const std::string& cell, const char* what) {
      std::string out, why;
      if (whole) return cell;
      if (!to_sjis(cell, out, why)) fault(row.no, std::string(what) + " " + why);
      return out;
    };
    const std::string marker = trim(cells[0]);
    if (marker.empty() || marker[0] != '#') {
      item_rows.push_back({&row, trim(cells[0]), trim(cells[1])});
      continue;
    }
    for (size_t i = 4; i < kCells; ++i)
      if (!trim(cells[i]).empty()) {
        fault(row.no, "a " + marker + " row has at most four cells");
        break;
      }
    if (marker == "#title") {
      if (titles == 2) {
        fault(row.no, "a third #title row: the file has two title lines");
        continue;
      }
      c.title_src[titles] = row.no;
      c.title[titles++] = sjis(cells[1], "title");
      if (!trim(cells[2]).empty() || !trim(cells[3]).empty())
        fault(row.no, "a #title row has only the text of the line");
      continue;
    }
    bool era = marker == "#era" || marker == "#eras";
    bool level = marker == "#level" || marker == "#levels";
    if (!era && !level) {
      fault(row.no, "unknown marker " + utf8(marker) +
                        " (the markers are #title, #era, #level, "
                        "#eras and #levels)");
      continue;
    }
    int line = line_cell(trim(cells[2]));
    if (line < 0) fault(row.no, "the line column holds a header line number");
    any_line |= line != 0;
    if (marker == "#eras" || marker == "#levels") {
      if (line == 0) fault(row.no, "a " + marker + " row gives the line of the count");
      if (!trim(cells[1]).empty() || !trim(cells[3]).empty())
        fault(row.no, "a " + marker + " row has only the line of the count");
      (era ? c.era_count_line : c.level_count_line) = std::max(line, 0);
      (era ? c.era_count_src : c.level_count_src) = row.no;
      (era ? era_count_row : level_count_row) = true;
      continue;
    }
    all_lines &= line != 0;
    std::string name = trim(cells[1]);
    if (name.empty()) fault(row.no, "the " + marker + " row has no name");
    Name n{sjis(name, "name"), std::max(line, 0), row.no};
    std::string note = trim(cells[3]);
    if (era) {
      if (era_note_row) fault(era_note_row, "a note may follow only the last era name");
      c.era_note = note.empty() ? std::string() : sjis(note, "note");
      era_note_row = note.empty() ? 0 : row.no;
      c.eras.push_back(std::move(n));
      era_names.push_back(name);
    } else {
      if (level_note_row) fault(level_note_row, "a note may follow only the last level name");
      c.level_note = note.empty() ? std::string() : sjis(note, "note");
      level_note_row = note.empty() ? 0 : row.no;
      c.levels.push_back(std::move(n));
      level_names.push_back(name);
    }
  }

  // The header layout: given for every word of the lists, or for none.
  if (any_line) {
    if (!all_lines || !era_count_row || !level_count_row) {
      fault(rows.front().no,
            "header lines are given for some rows only: give the line to every #era "
            "and #level row and to #eras and #levels, or to none");
    } else {
      int prev = c.era_count_line;
      bool order = prev >= kFirstListLine;
      for (const Name& n : c.eras) order = order && n.line >= prev, prev = n.line;
      order = order && c.level_count_line > prev;
      prev = c.level_count_line;
      for (const Name& n : c.levels) order = order && n.line >= prev, prev = n.line;
      if (!order)
        fault(rows.front().no,
              "header lines must run from line 3 upwards in the order of the rows, and "
              "the level count must stand below the last era name");
    }
  } else {
    c.era_count_line = c.level_count_line = 0;
    for (Name& n : c.eras) n.line = 0;
    for (Name& n : c.levels) n.line = 0;
  }

  auto resolve = [&](const std::string& cell, const std::vector<std::string>& names,
                     const char* what, int row) -> std::string {
    auto it = std::find(names.begin(), names.end(), cell);
    if (it != names.end() && std::count(names.begin(), names.end(), cell) == 1)
      return std::to_string(it - names.begin());
    if (all_digits(cell) || cell.empty()) return cell;
    fault(row, std::string("unknown ") + what + " 「" + utf8(cell) + "」: give the name of a #" +
                   what + " row or its number from 0");
    return cell;
  };

  for (const ItemRow& ir : item_rows) {
    const Row& row = *ir.row;
    std::vector<std::string> cells = row.cells;
    cells.resize(std::max(cells.size(), kCells));
    for (auto& s : cells) s = trim(s);
    auto sjis = [&](const std::string& cell, const char* what) {
      std::string out, why;
      if (whole) return cell;
      if (!to_sjis(cell, out, why)) fault(row.no, std::string("column ") + what + " " + why);
      return out;
    };
    Item it;
    it.src = row.no;
    it.era = resolve(ir.era, era_names, "era", row.no);
    it.level = resolve(ir.level, level_names, "level", row.no);
    it.year = sjis(cells[2], "year");
    it.event = sjis(cells[3], "event");
    it.question = sjis(cells[4], "question");
    it.answer = sjis(cells[5], "answer");
    for (int i = 0; i < kWrong; ++i) {
      std::string w = sjis(cells[6 + i], kColumns[6 + i]);
      if (!w.empty()) it.wrong.push_back(std::move(w));
    }
    it.note = sjis(cells[10], "note");
    c.items.push_back(std::move(it));
  }
  std::stable_sort(r.faults.begin(), r.faults.end(),
                   [](const Fault& a, const Fault& b) { return a.line < b.line; });
  return r;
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
  {
    std::string head;
    for (size_t i = 0; i < kCells; ++i) head += std::string(i ? "\t" : "") + kColumns[i];
    out += head + '\n';
  }
  for (const auto& t : c.title) row({"#title", u(t)});

  const bool lines = !standard_layout(c);
  auto ln = [&](int line) { return lines ? std::to_string(line) : std::string(); };
  auto list = [&](const char* count_marker, const char* marker, int count_line,
                  const std::vector<Name>& names, const std::string& note) {
    if (lines) row({count_marker, "", ln(count_line)});
    for (size_t i = 0; i < names.size(); ++i)
      row({marker, u(names[i].text), ln(names[i].line),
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
    std::string w[kWrong];
    for (size_t i = 0; i < it.wrong.size(); ++i) {
      size_t k = std::min(i, static_cast<size_t>(kWrong - 1));
      if (!w[k].empty()) w[k] += ' ';
      w[k] += it.wrong[i];
    }
    row({name_cell(it.era, eras, era_names), name_cell(it.level, levels, level_names), u(it.year),
         u(it.event), u(it.question), u(it.answer), u(w[0]), u(w[1]), u(w[2]), u(w[3]),
         u(it.note)});
  }
  return utf8_of(out, nullptr);
}

}  // namespace dat
