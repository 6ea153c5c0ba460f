// SPDX-License-Identifier: GPL-2.0-or-later
#include "report/chronology.h"

#include <sstream>
#include <string>

#include "data/editions.h"
#include "data/format_limits.h"
#include "data/safe_file.h"
#include "pc98/sjis.h"

namespace report {

namespace {

// Turns the Shift-JIS bytes of a chronology into UTF-8 eras and items, in two passes over the same
// bytes. The first pass reads the era and level lists of the header; the second starts again from
// the top, skips the fixed header lines and takes whole records until one is cut short or ITEM_MAX
// is reached. Ids are looked up apart from the records and joined to them by position.
constexpr size_t kLineMax = 4096;  // generous: a long line costs its own record only

// A count and its names, as the program reads the header lists.
bool read_names(std::istream& in, std::vector<std::string>& names) {
  int16_t n = 0;
  if (!safe_file::read_int(in, n) || n < 1) return false;
  for (int i = 0; i < n; ++i) {
    std::string word;
    if (!safe_file::read_word(in, word, kLineMax)) return false;
    // Names past LIST_MAX are still read, only not kept, so that the stream ends up behind the
    // whole list.
    if (i < LIST_MAX) names.push_back(word);
  }
  return true;
}

std::string utf8(const std::string& sjis) { return pc98::to_utf8(sjis); }

}  // namespace

std::string Chronology::era_of(const Item& item) const {
  return item.era >= 0 && static_cast<size_t>(item.era) < eras.size() ? eras[item.era] : "";
}

bool read_chronology(std::string_view dat, Chronology& out) {
  out = {};
  std::istringstream in{std::string(dat)};
  std::string line;
  for (int i = 0; i < FIRST_LIST_LINE - 1; ++i) safe_file::read_line(in, line, kLineMax);
  std::vector<std::string> eras, levels;
  if (!read_names(in, eras)) return false;
  safe_file::read_line(in, line, kLineMax);
  if (!read_names(in, levels)) return false;
  for (const std::string& e : eras) out.eras.push_back(utf8(e));

  // The records start after the header's fixed lines, where the program's text loader finds
  // them.
  in.clear();
  // Setting the string goes back to its start; without the clear before it, a failed or ended
  // first pass would make the reads below fail too.
  in.str(std::string(dat));
  for (int i = 0; i < HEADER_LINES; ++i) safe_file::read_line(in, line, kLineMax);
  std::vector<int> ids = editions::item_ids(dat);
  std::string lines[ITEM_LINES];
  while (out.items.size() < static_cast<size_t>(ITEM_MAX)) {
    int got = 0;
    while (got < ITEM_LINES && safe_file::read_line(in, lines[got], kLineMax)) ++got;
    // A cut record must not go on: the rest of lines still holds the record before it.
    if (got < ITEM_LINES) break;
    Item item;
    std::istringstream codes(lines[0]);
    int16_t era = -1;
    if (safe_file::read_int(codes, era) && era >= 0 && static_cast<size_t>(era) < eras.size())
      item.era = era;
    std::istringstream texts(lines[1]);
    std::string year, event;
    safe_file::read_word(texts, year, kLineMax);
    safe_file::read_word(texts, event, kLineMax);
    item.year = utf8(year);
    item.event = utf8(event);
    size_t pos = out.items.size();
    // An id of 0 counts as none: the item at pos 4 then gets 5.
    item.id = pos < ids.size() && ids[pos] ? ids[pos] : static_cast<int>(pos) + 1;
    out.items.push_back(std::move(item));
  }
  return !out.items.empty();
}

}  // namespace report
