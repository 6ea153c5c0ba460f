// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/d_file.h"

int Files::items() const {
  if (item_count < 0) return 0;
  return item_count > ITEM_MAX ? ITEM_MAX : item_count;
}
