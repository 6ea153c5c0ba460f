// SPDX-License-Identifier: GPL-2.0-or-later
// The one record of file names, the data title and the item count, shared by every class that
// opens a file (a virtual base wherever it appears).
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/format_limits.h"

constexpr int SET_MAX = 10;                   // questions of a set
constexpr int FNAME_SIZE = 14;                // a DOS 8.3 file name and its NUL
constexpr int LINE_SIZE = DATA_LINE_MAX + 1;  // a data file line and its NUL
// The most a data file can hold: its header and the records of every item, each line full and
// ended with CR LF. A read stops there.
constexpr size_t DATA_FILE_MAX =
    static_cast<size_t>(HEADER_LINES + ITEM_LINES * ITEM_MAX) * (DATA_LINE_MAX + 2);

class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // item_count as a safe loop bound: never below 0 nor above the tables.
  int items() const;

  char line_buf[LINE_SIZE] = {};
  char sys_name[FNAME_SIZE] = {};
  char dat_name[FNAME_SIZE] = {};
  char result_name[FNAME_SIZE] = {};
  char rec_key[FNAME_SIZE] = {};
  const char* const rec_ext = ".rec";
  char data_title[32] = {};
  int16_t item_count = 0;
  int16_t data_kind = 0;
};
