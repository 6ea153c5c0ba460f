// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/array.h"

#include "ui/base.h"

static_assert(Random::SIZE >= ITEM_MAX, "a walk order is a shuffle of every item");

void Array::getarr(int mode, int n) {
  if (n < 0) n = 0;
  if (n > ITEM_MAX) n = ITEM_MAX;
  if (mode == 1) {
    Random shuffle;
    shuffle.get(n, n);
    for (int p = 0; p < n; ++p) order[p] = shuffle.num(p);
  } else {
    for (int p = 0; p < n; ++p) order[p] = static_cast<int16_t>(p);
  }
  for (int i = 0; i < n; ++i) seen[i] = 0;
}
