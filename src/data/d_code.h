// SPDX-License-Identifier: GPL-2.0-or-later
// The chronology data file's header (eras, importance levels) and every item's era and level.
#pragma once

#include <cstdint>
#include <sstream>

#include "data/d_file.h"

constexpr int CODE_NAME_SIZE = CODE_NAME_MAX + 1;  // an era or level name and its NUL

class DataCode : virtual public Files {
 public:
  // 0 when the file named dat_name was read, 1 when it cannot be read or holds no era, level
  // or item. item_count becomes the number of whole four-line records after the header (at most
  // ITEM_MAX). What cannot be read keeps its value; an era or level outside the header's lists
  // is stored as -1 (no era), and so are the codes of every table entry past the last item.
  int16_t dc_nenpyou();
  // Reads and drops count lines of the data stream, each through line_buf.
  void dc_skip(int count);

  std::istringstream data;  // the file's contents while it is read
  int16_t jidai_count = 0;
  int16_t mitudo_count = 0;
  int16_t lesson_mode = 0;
  int16_t item_jidai[ITEM_MAX] = {};
  int16_t item_mitudo[ITEM_MAX] = {};
  char jidai_name[JIDAI_MAX][CODE_NAME_SIZE] = {};
  char mitudo_name[MITUDO_MAX][CODE_NAME_SIZE] = {};

 private:
  // Reads a count and its names; names beyond the table are read and dropped.
  void read_names(int16_t& count, char (*names)[CODE_NAME_SIZE], int max);
};
