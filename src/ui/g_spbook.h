// SPDX-License-Identifier: GPL-2.0-or-later
// Decorative backgrounds made by capturing a drawn tile and repeating it.
#pragma once

#include <cstdint>

class Pattern {
 public:
  // The captured tile nx times across and ny times down from (x, y), copied over what is there.
  // The tile is (x2 - x1 + 1) x (y2 - y1 + 1) pixels.
  void put_pat(int x, int y, int nx, int ny);

  void* image = nullptr;  // only valid while a pattern is being painted
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
};

class Moyou : public Pattern {
 public:
  // The wave background over the whole active page: a 33 x 24 tile from x = 0, and its left
  // 13 pixel columns at x = 627 to reach the right edge.
  void seigaiha(int col);
};
