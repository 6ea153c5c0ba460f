// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/g_spbook.h"

#include <cstdint>
#include <vector>

#include "pc98/bgi.h"

void Pattern::put_pat(int x, int y, int nx, int ny) {
  int tw = x2 - x1 + 1;
  int th = y2 - y1 + 1;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) pc98::putimage(x + tw * i, y + th * j, image, pc98::COPY_PUT);
}

void Moyou::seigaiha(int col) {
  pc98::setcolor(col);
  for (int i = 1; i <= 4; ++i)
    for (int j = 0; j <= 1; ++j) {
      int cx = j * 32 + (i % 2) * 16;
      int cy = i * 12 + 2;
      pc98::arc(cx, cy, 22, 155, 8);
      pc98::arc(cx, cy, 22, 155, 12);
      pc98::arc(cx, cy, 22, 155, 16);
    }
  x1 = 0;
  y1 = 10;
  x2 = 32;
  y2 = 33;
  std::vector<uint8_t> tile(pc98::imagesize(x1, y1, x2, y2));
  image = tile.data();
  pc98::getimage(x1, y1, x2, y2, image);
  put_pat(0, 0, 20, 17);
  // The last column is 13 pixels wide: the whole tile placed there is cut off at the edge.
  x2 = 12;
  put_pat(627, 0, 1, 17);
  image = nullptr;
}
