// SPDX-License-Identifier: GPL-2.0-or-later
// The base of the record handling: a status and a table of data file names, both unused here.
#pragma once

#include <cstdint>

#include "data/d_file.h"

class DataFileGet : virtual public Files {
 public:
  int16_t dat_status = 0;
  char dat_names[16][FNAME_SIZE] = {};
};
