// SPDX-License-Identifier: GPL-2.0-or-later
// The chronology data file of the program and its readable source: reading and checking the
// Shift-JIS file, writing it, and the tab-separated source a teacher edits in a spreadsheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/format_limits.h"

namespace dat {

// The limits of the file are those of the program (data/format_limits.h); the tool adds these.
inline constexpr int kMaxId = 999999;    // ids are never reused, so they only grow
inline constexpr char kIdTag[] = "id=";  // an item's id on line 1, after the two codes
inline constexpr int kNearItems = 12;    // items this close are likely asked in one set
// The most the tool reads of a table: a table of ITEM_MAX items in UTF-8 (or UTF-16) is a few
// hundred KB.
inline constexpr size_t TABLE_FILE_MAX = 1 << 20;

// A diagnostic at a line of the file (or a row of the source). Messages are UTF-8.
struct Fault {
  int line = 0;
  std::string message;
  int ref = 0;  // another line the message points to, shown after it
};

// An era or level name (Shift-JIS) and the header line it stands on.
struct Name {
  std::string text;
  int line = 0;  // 0 = placed by the standard layout
  int src = 0;   // row of the source it came from
};

// One four-line record. Texts are Shift-JIS; era and level are kept as written so that a
// faulty file can be dumped as it is.
struct Item {
  std::string era, level, note;    // line 1: the two numbers and what follows them
  std::string year, event;         // line 2
  std::string question, answer;    // line 3
  std::vector<std::string> wrong;  // line 4
  int id = 0;                      // the item's lasting number (0 = none), on line 1
  int line = 0;                    // first line of the record in the file
  int src = 0;                     // row of the source
};

struct Chronology {
  std::string title[2];
  std::vector<Name> eras, levels;
  int era_count_line = 0, level_count_line = 0;  // 0 = standard layout
  std::string era_note, level_note;              // ignored text after the last name of a list
  int title_src[2] = {0, 0};
  int era_count_src = 0, level_count_src = 0;
  std::vector<Item> items;
};

struct Counts {
  std::vector<int> per_level, per_era;
  std::vector<int> first_year, last_year;  // per era, -1 when the era has no item
};

struct ReadResult {
  Chronology data;
  std::vector<Fault> faults;  // the file breaks the format or a limit
  std::vector<Fault> notes;   // worth a look, but the program reads the file as meant
  Counts counts;
  bool header_ok = false;  // eras and levels could be read
};

// Reads and checks a data file held in memory.
ReadResult read_dat(std::string_view bytes);

// Fills the header line numbers of the standard layout when none are given. It fills lines 3
// to 17: one word to a line while that fits; else the level count joins the first level name,
// then the era count the first era name, then names share lines as far as the line length
// allows. Spare lines stand empty between the two lists. Returns false when nothing fits.
bool lay_out(Chronology& c);
// True when the header lines of c are those of the standard layout.
bool standard_layout(const Chronology& c);

// Writes the file (CR LF, Shift-JIS as held). line_src, when given, receives for each line
// (index = line number) the source row it came from.
std::string write_dat(const Chronology& c, std::vector<int>* line_src = nullptr);

// The readable source: UTF-8, tab-separated.
struct TsvResult {
  Chronology data;
  std::vector<Fault> faults;  // lines are rows of the source
  int last_row = 0;
};
TsvResult read_tsv(std::string_view text);
// True when the bytes begin with the column row of the source: a table, not a data file.
bool is_table(std::string_view bytes);
// Writes the source; bytes that are not Shift-JIS become U+FFFD.
std::string write_tsv(const Chronology& c);

// The id that a cell or the text after kIdTag stands for: 1 to kMaxId, digits without a
// leading zero; 0 for anything else.
int id_number(std::string_view digits);

// Text for messages: UTF-8 of a Shift-JIS string, with bytes that do not convert as \xNN.
std::string show(std::string_view sjis);
// The UTF-8 of a Shift-JIS string with bytes that do not convert replaced by U+FFFD; ok tells
// whether all converted.
std::string utf8_of(std::string_view sjis, bool* ok);

// Text folded as a learner reads it: full-width and half-width forms, 一 and 1, カ か ヶ ケ and
// the long vowel marks each one character (UTF-8 in and out).
std::string fold(std::string_view utf8);
// The usual CP932 form of one character (UTF-8) that Shift-JIS lacks; empty when there is none.
std::string stand_in(std::string_view utf8_char);
// UTF-8 of UTF-16 text without its byte order mark; ok false when a unit is left unpaired.
std::string utf8_of_utf16(std::string_view bytes, bool big_endian, bool* ok);

}  // namespace dat
