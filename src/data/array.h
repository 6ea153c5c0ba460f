// SPDX-License-Identifier: GPL-2.0-or-later
// The walk order of a question phase and the seen mark of every item.
#pragma once

#include <cstdint>

#include "data/d_file.h"

class Array {
 public:
  // order becomes a random permutation of n items when mode is 1, else 0, 1, ... n - 1; the
  // seen marks of those items are cleared.
  void getarr(int mode, int n);

  int16_t order[ITEM_MAX] = {};
  int16_t seen[ITEM_MAX] = {};
};
