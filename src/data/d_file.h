// The one record of file names, the data title and the item count, shared by every class that
// opens a file (a virtual base wherever it appears).
#pragma once

#include <cstdint>

// Fixed limits of the tables.
constexpr int ITEM_MAX = 600;    // items of a data set
constexpr int JIDAI_MAX = 22;    // eras
constexpr int MITUDO_MAX = 22;   // importance levels
constexpr int SET_MAX = 10;      // questions of a set
constexpr int FNAME_SIZE = 14;   // a DOS 8.3 file name and its NUL
constexpr int LINE_SIZE = 127;   // a data file line (126 bytes) and its NUL

class Files {
 public:
  Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // item_count as a safe loop bound: never below 0 nor above the tables.
  int items() const;

  char line_buf[LINE_SIZE];
  char sys_name[FNAME_SIZE];
  char dat_name[FNAME_SIZE];
  char result_name[FNAME_SIZE];
  char rec_key[FNAME_SIZE];
  const char* const rec_ext = ".rec";
  char data_title[32];
  int16_t item_count = 0;
  int16_t data_kind = 0;
};
