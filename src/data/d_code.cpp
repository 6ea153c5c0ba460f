// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/d_code.h"

#include <sstream>

#include "data/safe_file.h"

namespace {

bool blank(const char* line) {
  for (; *line; ++line)
    if (*line != ' ' && *line != '\t') return false;
  return true;
}

}  // namespace

void DataCode::dc_skip(int count) {
  for (int i = 0; i < count; ++i) safe_file::read_line(data, line_buf, sizeof line_buf);
}

void DataCode::read_names(int16_t& count, char (*names)[CODE_NAME_SIZE], int max) {
  int16_t n = count;
  if (!safe_file::read_int(data, n)) return;
  if (n < 0) n = 0;
  count = static_cast<int16_t>(n > max ? max : n);
  char dropped[CODE_NAME_SIZE];
  for (int i = 0; i < n; ++i)
    safe_file::read_word(data, i < max ? names[i] : dropped, CODE_NAME_SIZE);
}

int16_t DataCode::dc_nenpyou() {
  if (!safe_file::load(dat_name, DATA_FILE_MAX, data)) return 1;
  dc_skip(2);
  read_names(jidai_count, jidai_name, JIDAI_MAX);
  dc_skip(1);
  read_names(mitudo_count, mitudo_name, MITUDO_MAX);
  dc_skip(1);
  // Without an era or a level nothing could ever be asked or charted: the file is no chronology
  // (a table saved under its name, say), and is told as one that cannot be read.
  if (jidai_count < 1 || mitudo_count < 1) {
    data.str("");
    return 1;
  }
  // The items are the whole four-line records after the header, up to the tables' size; the
  // first line of each holds the era and the level, then comments. A blank line where a record
  // would begin ends them.
  int i = 0;
  for (; i < ITEM_MAX; ++i) {
    if (!safe_file::read_line(data, line_buf, sizeof line_buf) || blank(line_buf)) break;
    std::istringstream codes(line_buf);
    int16_t era = -1, level = -1;
    safe_file::read_int(codes, era);
    safe_file::read_int(codes, level);
    int rest = 0;
    while (rest < ITEM_LINES - 1 && safe_file::read_line(data, line_buf, sizeof line_buf)) ++rest;
    if (rest < ITEM_LINES - 1) break;
    item_jidai[i] = era < 0 || era >= jidai_count ? -1 : era;
    item_mitudo[i] = level < 0 || level >= mitudo_count ? -1 : level;
  }
  item_count = static_cast<int16_t>(i);
  // Nothing of a chronology read before stays behind the last item: no item there is asked
  // (with the texts of another) or charted.
  for (; i < ITEM_MAX; ++i) item_jidai[i] = item_mitudo[i] = -1;
  if (item_count == 0) {
    data.str("");
    return 1;
  }
  data.str("");
  return 0;
}
