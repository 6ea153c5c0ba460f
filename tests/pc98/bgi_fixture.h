// SPDX-License-Identifier: GPL-2.0-or-later
// Views of the graphics pages for the graphics kernel tests: lit pixels, their shape and extent.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "pc98/host.h"
#include "pc98/video.h"
#include "support/machine.h"

namespace bgi_test {

using Graphics = test_support::Machine;
using test_support::art;
using test_support::pixel;

using Point = std::pair<int, int>;

// The pixels of a page that are not 0.
inline std::set<Point> lit(int page = 0) {
  std::set<Point> out;
  for (int y = 0; y < pc98::SCREEN_H; ++y)
    for (int x = 0; x < pc98::SCREEN_W; ++x)
      if (pixel(x, y, page) != 0) out.insert({x, y});
  return out;
}

inline size_t count_lit(int page = 0) {
  const uint8_t* p = pc98::video::page_pixels(page);
  size_t n = 0;
  for (int i = 0; i < pc98::SCREEN_W * pc98::SCREEN_H; ++i) n += p[i] != 0;
  return n;
}

// Whether the points form one piece when each touches its eight neighbours.
inline bool connected8(const std::set<Point>& pts) {
  if (pts.empty()) return true;
  std::set<Point> seen{*pts.begin()};
  std::vector<Point> todo{*pts.begin()};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        Point n{x + dx, y + dy};
        if (pts.count(n) && seen.insert(n).second) todo.push_back(n);
      }
  }
  return seen.size() == pts.size();
}

// The bounding box of a set of points: left, top, right, bottom.
struct Box {
  int left, top, right, bottom;
};
inline Box bounds(const std::set<Point>& pts) {
  Box b{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (auto [x, y] : pts) {
    b.left = std::min(b.left, x);
    b.top = std::min(b.top, y);
    b.right = std::max(b.right, x);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

}  // namespace bgi_test
