// SPDX-License-Identifier: GPL-2.0-or-later
// A table as spreadsheets save it: its encoding (UTF-8 with or without a byte order mark,
// UTF-16 with one), its line ends, and rows of cells that may stand in double quotes.
#include "table_text.h"

#include <algorithm>

#include "pc98/say.h"
#include "pc98/sjis.h"

namespace dat {

namespace {

// Turns the raw bytes of a table into UTF-8 text, and that text into rows of cells. decode_table
// settles the encoding by the byte order mark, then runs its checks in a fixed order and stops at
// the first that fails, so the text comes back with one fault at most. table_rows is a separate
// step that splits text already in a single-byte-separator encoding; it reports no faults and does
// not check its input.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

bool is_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    if (!pc98::next_utf8(s, i, c)) return false;
  }
  return true;
}

// The rows (line numbers) that are not UTF-8, and the first of them.
size_t bad_rows(std::string_view text, int& first) {
  size_t bad = 0;
  int no = 0;
  // The <= lets the part after the last LF count as a row, even an empty one; start then becomes
  // size + 1 and ends the loop. Cutting at LF is sound because UTF-8 has no LF byte inside a
  // longer character. "a\n\xFF\nb" gives 1 bad row and first = 2.
  for (size_t start = 0; start <= text.size(); ++no) {
    size_t lf = std::min(text.find('\n', start), text.size());
    // bad++ == 0 holds at the first bad row alone; with no bad row, first keeps the caller's
    // value.
    if (!is_utf8(text.substr(start, lf - start)) && bad++ == 0) first = no + 1;
    start = lf + 1;
  }
  return bad;
}

void not_utf8(std::string_view text, std::vector<Fault>& faults) {
  int first = 1;
  const size_t bad = bad_rows(text, first);
  bool sjis = false;
  // The converted text is dropped: the flag alone chooses between the two messages.
  pc98::to_utf8(text, &sjis);
  if (sjis)
    faults.push_back(
        {first,
         pc98::say_n("the table is not saved as UTF-8 text: it looks like Shift-JIS (CP932), "
                     "as Excel's Text (Tab delimited) saves it (%s row holds other bytes, "
                     "this the first). Save it again: in Excel as Unicode Text (*.txt); in "
                     "LibreOffice as Text CSV with the character set Unicode (UTF-8) and the "
                     "field delimiter {Tab}; or convert it with iconv -f CP932 -t UTF-8",
                     "the table is not saved as UTF-8 text: it looks like Shift-JIS (CP932), "
                     "as Excel's Text (Tab delimited) saves it (%s rows hold other bytes, "
                     "this the first). Save it again: in Excel as Unicode Text (*.txt); in "
                     "LibreOffice as Text CSV with the character set Unicode (UTF-8) and the "
                     "field delimiter {Tab}; or convert it with iconv -f CP932 -t UTF-8",
                     bad, bad)});
  else
    faults.push_back(
        {first, pc98::say_n("the table is not saved as UTF-8 text, nor as Shift-JIS or UTF-16 (%s "
                            "row holds other bytes, this the first): save it as UTF-8 text with "
                            "tabs between the cells",
                            "the table is not saved as UTF-8 text, nor as Shift-JIS or UTF-16 (%s "
                            "rows hold other bytes, this the first): save it as UTF-8 text with "
                            "tabs between the cells",
                            bad, bad)});
}

// A table whose first row names the columns with commas between them.
bool comma_separated(std::string_view text) {
  // npos is the largest size_t, so min picks whichever line end comes first, and the whole text
  // when there is neither.
  std::string_view first = text.substr(0, std::min(text.find('\n'), text.find('\r')));
  if (first.find('\t') != std::string_view::npos) return false;
  std::string head;
  for (char c : first)
    if (c != '"' && c != ' ') head += c;
  // Quotes and spaces are gone by now, so "era", "level", "year" matches too. The comma after
  // level means that a further column must follow.
  return head.rfind("era,level,", 0) == 0 || head.rfind("id,era,level,", 0) == 0;
}

}  // namespace

TableText decode_table(std::string_view bytes) {
  TableText t;
  // substr clamps to the length, so inputs shorter than a mark compare unequal and go on as UTF-8.
  if (bytes.substr(0, 2) == kUtf16LeBom || bytes.substr(0, 2) == kUtf16BeBom) {
    bool ok = false;
    t.utf8 = utf8_of_utf16(bytes.substr(2), bytes.substr(0, 2) == kUtf16BeBom, &ok);
    if (!ok)
      t.faults.push_back(
          {1, pc98::say("the table is UTF-16 (Unicode Text) but cut or damaged: save "
                        "it again")});
  } else {
    if (bytes.substr(0, 3) == kUtf8Bom) bytes.remove_prefix(3);
    t.utf8 = std::string(bytes);
  }
  if (!t.faults.empty()) return t;
  const std::string_view text = t.utf8;
  // This must come before the UTF-8 check: NUL is valid UTF-8, so ASCII letters in UTF-16 without
  // a mark would pass that check.
  if (text.find('\0') != std::string_view::npos) {
    t.faults.push_back({1, pc98::say("the table holds NUL bytes, as UTF-16 without a byte order "
                                     "mark does: save it as Unicode Text (*.txt) in Excel, which "
                                     "writes one, or as UTF-8 text")});
  } else if (!is_utf8(text)) {
    not_utf8(text, t.faults);
  } else if (text.find('\n') == std::string_view::npos &&
             text.find('\r') != std::string_view::npos) {
    // A single LF anywhere keeps a table out of this branch. With none, table_rows would return
    // the whole text as one row.
    t.faults.push_back(
        {1, pc98::say("the rows end in CR alone (as old Mac OS text): save the table "
                      "with LF or CR LF line ends, as Unicode Text (*.txt) in Excel "
                      "or as Text CSV in LibreOffice")});
  } else if (comma_separated(text)) {
    t.faults.push_back(
        {1, pc98::say("the table is comma-separated (CSV): save it with tabs between "
                      "the cells. LibreOffice: File > Save As, Text CSV, field "
                      "delimiter {Tab}; Excel: File > Save As, Unicode Text (*.txt); "
                      "Google Sheets: File > Download > Tab-separated values (.tsv)")});
  }
  return t;
}

std::vector<RawRow> table_rows(std::string_view text, int* lines) {
  std::vector<RawRow> rows;
  int no = 1;
  size_t i = 0;
  while (i < text.size()) {
    // no is copied here, before quoted line ends move it on, so the row keeps its starting line.
    RawRow row{no, {}, false};
    for (bool end = false; !end;) {
      std::string cell;
      // A quote opens a quoted cell only as the first character; later in a cell it is plain text.
      if (i < text.size() && text[i] == '"') {
        // A quoted cell: to the quote that a doubled one is not; tabs and line ends inside.
        for (++i; i < text.size(); ++i) {
          if (text[i] == '"' && (i + 1 >= text.size() || text[i + 1] != '"')) break;
          // The break above did not fire, so a second quote follows: skip one and append the
          // other. "a""b" gives a"b.
          if (text[i] == '"') ++i;
          if (text[i] == '\n') ++no, row.line_break = true;
          cell += text[i];
        }
        // Steps over the closing quote; when the quote was never closed, the cell has run to the
        // end of the text. Anything between the quote and the next tab or LF is then added to the
        // cell.
        if (i < text.size()) ++i;
      }
      while (i < text.size() && text[i] != '\t' && text[i] != '\n') cell += text[i++];
      end = i >= text.size() || text[i] == '\n';
      // Only the last cell of a row can carry the CR of a CR LF line end; a CR before a tab stays.
      if (end && !cell.empty() && cell.back() == '\r') cell.pop_back();
      row.cells.push_back(std::move(cell));
      // Skips the tab or LF. After a tab at the very end the loop runs once more, so "a\t" gives
      // two cells, the second empty.
      ++i;
    }
    rows.push_back(std::move(row));
    ++no;
  }
  // no is one past the last line: "a\nb" and "a\nb\n" both give 2, and empty text gives 0.
  if (lines) *lines = no - 1;
  return rows;
}

}  // namespace dat
