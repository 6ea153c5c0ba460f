// SPDX-License-Identifier: GPL-2.0-or-later
// koyomi-dat: builds, checks and dumps chronology data files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "chronology.h"
#include "data/d_file.h"
#include "data/range_labels.h"
#include "pc98/boot/translation.h"
#include "pc98/cp932.h"
#include "pc98/fs.h"
#include "pc98/say.h"
#include "report_cmd.h"
#include "tool.h"

namespace {

std::string help() {
  return pc98::say(R"(usage: koyomi-dat check FILE
       koyomi-dat build TSV DAT
       koyomi-dat dump DAT [TSV]
       koyomi-dat install DAT DIR [--reset-records]

check   reads a chronology data file as the program does and reports every fault as
        FILE:LINE: message (exit 1 on any fault), notes as FILE:LINE: note: message, and
        prints the number of items per importance level and per era. Notes name answers
        that give themselves away: one that stands in its own event or question, or in the
        event of an item up to 12 items above or below (likely shown in the same set).
build   turns the readable source TSV into the Shift-JIS data file DAT. A source that would
        make a faulty file is refused with ROW: message, and DAT is left as it was. A built
        file is summed up (items, levels, the menu's importance ranges, eras), then its notes.
dump    turns a data file back into the source form, on stdout or into TSV. It says which
        lines a build of that source would write otherwise.
install puts the data file DAT into the learner directory DIR as its chronology. Where DIR
        has records on its chronology and both files give every item an id, each count
        follows its item's id, as an update of the shipped chronology does: the old files
        are copied into DIR/backup/ first, and on any failure everything is put back. Without
        ids it refuses, unless --reset-records starts the records afresh (the old ones kept
        in the backup).

The source (UTF-8 or UTF-16 with a byte order mark, tab-separated, one row per line, as a
spreadsheet saves it; cells may stand in double quotes):
  first row   the column names:
              era level year event question answer wrong1 wrong2 wrong3 wrong4 note
  #title      two rows: the text of the file's lines 1 and 2 (free text)
  #era        one row per era, in order: the era's name (at most 4 full-width characters)
  #level      one row per importance level, the most important first (three levels)
  item rows   one per item, in time order: the era (its name, or its number from 0), the
              level (name or number), the year (digits), the event, the word-group question,
              its answer, four wrong answers and an optional note. No cell holds a
              half-width space, except the note.
  Empty rows are skipped. The header of the data file is laid out by the tool; to place the
  words on given lines, give the line number in the third cell of every #era and #level
  row and add #eras and #levels rows whose third cell is the line of the count. The fourth
  cell of the last #era or #level row is a note written after the last name.
  An item's note follows the era and level numbers on the first line of its record.
  id          an optional first column: every item row then has an id of its own, a whole
              number from 1 to 999999, and the other rows leave the cell empty. An item keeps
              its id from one edition to the next, so that a learner's counts follow it; the
              data file holds it after the era and level numbers as id=N (a comment to the
              program), before the item's note.

Limits checked: a 17-line header, at most 11 eras, 3 levels with any number of items each,
10 to 600 items in time order, years of 1 to 4 digits, events and answers of at most 32
bytes (16 full-width characters), questions of at most 99 bytes, four different wrong
answers on a line of at most 119 bytes, lines of at most 126 bytes, CR LF, Shift-JIS (CP932).
koyomi-dat reads only regular files, a data file of at most 309376 bytes (600 items of
full lines) and a table of at most 1 MiB.
)");
}

// A fault, or a note, as FILE:LINE: message. with_ref: the message with the line (or row) it
// points to.
void report(const std::string& where, const dat::Fault& f, bool note, const char* with_ref) {
  std::string message =
      f.ref ? pc98::fill(with_ref, {f.message, std::to_string(f.ref)}) : f.message;
  if (note) message = pc98::say("note: %s", message);
  std::cerr << where << ':' << f.line << ": " << message << '\n';
}

}  // namespace

bool dat::read_input(const std::string& file, std::string& bytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    std::cerr << pc98::say(
                     "%s: not a regular file (a folder, a pipe or a device): koyomi-dat reads "
                     "only files",
                     file)
              << '\n';
    return false;
  }
  if (!pc98::fs::read(file, dat::TABLE_FILE_MAX + 1, bytes)) {
    std::cerr << pc98::say("%s: cannot be read", file) << '\n';
    return false;
  }
  if (bytes.size() > dat::TABLE_FILE_MAX) {
    std::cerr << pc98::say(
                     "%s: larger than %s bytes, which no chronology is (a data file holds at "
                     "most %s, a table of 600 items a few hundred KB): not read",
                     file, dat::TABLE_FILE_MAX, DATA_FILE_MAX)
              << '\n';
    return false;
  }
  return true;
}

namespace {

using dat::read_input;

const char* line_ref() { return pc98::translated("%s (line %s)"); }
const char* row_ref() { return pc98::translated("%s (row %s)"); }

void print_counts(const std::string& file, const dat::ReadResult& r) {
  const dat::Chronology& c = r.data;
  std::cout << pc98::say("%s: %s items, %s eras, %s levels", file, c.items.size(), c.eras.size(),
                         c.levels.size())
            << '\n';
  for (size_t i = 0; i < r.counts.per_level.size(); ++i)
    std::cout << pc98::say("  level %s %s: %s", i, dat::show(c.levels[i].text),
                           r.counts.per_level[i])
              << '\n';
  int admitted[LEVEL_COUNT];
  range_counts(r.counts.per_level, static_cast<int>(r.counts.per_level.size()), admitted);
  const RangeLabels labels = range_labels(admitted);
  std::cout << pc98::say("  the menu's importance ranges: 「%s」 「%s」 「%s」", labels.text[0],
                         labels.text[1], labels.text[2])
            << '\n';
  for (size_t i = 0; i < r.counts.per_era.size(); ++i) {
    const std::string name = dat::show(c.eras[i].text);
    if (r.counts.first_year[i] >= 0)
      std::cout << pc98::say("  era %s %s: %s (%s-%s)", i, name, r.counts.per_era[i],
                             r.counts.first_year[i], r.counts.last_year[i]);
    else
      std::cout << pc98::say("  era %s %s: %s", i, name, r.counts.per_era[i]);
    std::cout << '\n';
  }
}

int check(const std::string& file) {
  std::string bytes;
  if (!read_input(file, bytes)) return 1;
  dat::ReadResult r;
  if (dat::is_table(bytes))
    r.faults.push_back({1, pc98::say("this is a table (TSV), not a data file: check the data file "
                                     "that koyomi-dat build %s jnenpyo.dat makes from it",
                                     file)});
  else if (bytes.size() > DATA_FILE_MAX)
    r.faults.push_back(
        {1, pc98::say("the file is %s bytes; a data file holds at most %s (600 items "
                      "of full lines), as the program reads it",
                      bytes.size(), DATA_FILE_MAX)});
  else
    r = dat::read_dat(bytes);
  for (const auto& f : r.faults) report(file, f, false, line_ref());
  for (const auto& n : r.notes) report(file, n, true, line_ref());
  if (r.header_ok) print_counts(file, r);
  if (!r.faults.empty()) {
    std::cerr << pc98::say_n("%s: %s fault", "%s: %s faults", r.faults.size(), file,
                             r.faults.size())
              << '\n';
    return 1;
  }
  return 0;
}

// The closing line of a build that wrote nothing for its faults.
void not_built(const std::string& tsv, size_t faults) {
  std::cerr << pc98::say_n("%s: not built: %s fault", "%s: not built: %s faults", faults, tsv,
                           faults)
            << '\n';
}

int build(const std::string& tsv, const std::string& out) {
  std::string text;
  if (!read_input(tsv, text)) return 1;
  dat::TsvResult t = dat::read_tsv(text);
  if (!t.faults.empty()) {
    for (const auto& f : t.faults) report(tsv, f, false, row_ref());
    not_built(tsv, t.faults.size());
    return 1;
  }
  std::vector<int> src;
  std::string bytes = dat::write_dat(t.data, &src);
  dat::ReadResult r = dat::read_dat(bytes);
  auto row_of = [&](int line) {
    return line > 0 && static_cast<size_t>(line) < src.size() && src[line] ? src[line] : t.last_row;
  };
  // One parenthesis for both lines: where the fault stands in the data file, and the row of the
  // item it points to.
  auto in_rows = [&](dat::Fault f) {
    f.message = f.ref ? pc98::say("%s (data file line %s; the other item is on row %s)", f.message,
                                  f.line, row_of(f.ref))
                      : pc98::say("%s (data file line %s)", f.message, f.line);
    f.line = row_of(f.line);
    f.ref = 0;
    return f;
  };
  // Notes only for a file that is written, after its summary: a refused build says its faults
  // and that nothing was written.
  for (const auto& f : r.faults) report(tsv, in_rows(f), false, row_ref());
  if (!r.faults.empty()) {
    not_built(tsv, r.faults.size());
    return 1;
  }
  if (!pc98::fs::replace(out, bytes)) {
    std::cerr << pc98::say("%s: cannot be written", out) << '\n';
    return 1;
  }
  std::cout << pc98::say("%s: built from %s", out, tsv) << '\n';
  print_counts(out, r);
  for (const auto& n : r.notes) report(tsv, in_rows(n), true, row_ref());
  return 0;
}

// Lines of a file with their line ends, for comparing a rebuilt file with the original.
std::vector<std::string> raw_lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < s.size()) {
    size_t lf = s.find('\n', start);
    size_t end = lf == std::string::npos ? s.size() : lf + 1;
    out.push_back(s.substr(start, end - start));
    start = end;
  }
  return out;
}

int dump(const std::string& file, const char* tsv) {
  std::string bytes;
  if (!read_input(file, bytes)) return 1;
  if (dat::is_table(bytes)) {
    std::cerr << file << ":1: "
              << pc98::say("this is a table (TSV) already: dump turns a data file into a table")
              << '\n';
    return 1;
  }
  dat::ReadResult r = dat::read_dat(bytes);
  if (!r.header_ok) {
    for (const auto& f : r.faults) report(file, f, false, line_ref());
    std::cerr << pc98::say("%s: the era and level lists cannot be read; nothing dumped", file)
              << '\n';
    return 1;
  }
  std::string text = dat::write_tsv(r.data);

  // Say what a build of this source would not give back as it was.
  dat::TsvResult back = dat::read_tsv(text);
  if (!back.faults.empty()) {
    std::cerr << pc98::say("%s: the source form cannot be built as it stands:", file) << '\n';
    for (const auto& f : back.faults) report(pc98::say("  row"), f, false, row_ref());
  } else {
    std::vector<std::string> a = raw_lines(bytes), b = raw_lines(dat::write_dat(back.data));
    size_t shown = 0, differ = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
      ++differ;
      if (shown++ >= 10) continue;
      std::cerr << file << ':' << i + 1 << ": ";
      if (i >= b.size())
        std::cerr << pc98::say("not kept as it is: a build writes this line not at all");
      else if (i >= a.size())
        std::cerr << pc98::say("not kept as it is: a build writes this line in addition");
      else
        std::cerr << pc98::say("not kept as it is: a build writes this line otherwise");
      std::cerr << '\n';
    }
    if (differ > shown)
      std::cerr << pc98::say_n("%s: and %s more line", "%s: and %s more lines", differ - shown,
                               file, differ - shown)
                << '\n';
  }

  if (!tsv) {
    std::cout << text;
    return std::cout.good() ? 0 : 1;
  }
  if (!pc98::fs::replace(tsv, text)) {
    std::cerr << pc98::say("%s: cannot be written", tsv) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  translation::start();
  auto is = [&](int i, const char* s) { return i < argc && std::strcmp(argv[i], s) == 0; };
  if (argc < 2 || is(1, "--help") || is(1, "-h") || is(1, "help")) {
    (argc < 2 ? std::cerr : std::cout) << help() << report_help();
    return argc < 2 ? 2 : 0;
  }
  std::string error;
  if (!pc98::cp932::load(error)) {
    std::cerr << "koyomi-dat: " << error << '\n';
    return 1;
  }
  if (is(1, "check") && argc == 3) return check(argv[2]);
  if (is(1, "build") && argc == 4) return build(argv[2], argv[3]);
  if (is(1, "install") && (argc == 4 || (argc == 5 && is(4, "--reset-records"))))
    return dat::install(argv[2], argv[3], argc == 5);
  if (is(1, "dump") && (argc == 3 || argc == 4))
    return dump(argv[2], argc == 4 ? argv[3] : nullptr);
  if (is(1, "report")) {
    int code = report_command(argc, argv, 2);
    if (code != 2) return code;
  }
  std::cerr << help();
  return 2;
}
