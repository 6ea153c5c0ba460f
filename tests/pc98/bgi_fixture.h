// Shared set-up for the graphics kernel tests: a booted machine with graphics open as the
// program opens them, and views of the pages.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/fake_host.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/video.h"

namespace bgi_test {

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::boot(&host);
    ASSERT_GE(pc98::registerfarbgidriver(pc98::pc98_driver), 0);
    ASSERT_EQ(pc98::registerbgifont(pc98::script_font), pc98::SCRIPT_FONT);
    int driver = pc98::DETECT, mode = 0;
    pc98::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc98::graphresult(), pc98::grOk);
  }
  testing_host::FakeHost host;
};

using Point = std::pair<int, int>;

inline int pixel(int page, int x, int y) { return pc98::video::page_pixels(page)[y * pc98::SCREEN_W + x]; }

// The pixels of a page that are not 0.
inline std::set<Point> lit(int page = 0) {
  std::set<Point> out;
  for (int y = 0; y < pc98::SCREEN_H; ++y)
    for (int x = 0; x < pc98::SCREEN_W; ++x)
      if (pixel(page, x, y) != 0) out.insert({x, y});
  return out;
}

inline size_t count_lit(int page = 0) {
  const uint8_t* p = pc98::video::page_pixels(page);
  size_t n = 0;
  for (int i = 0; i < pc98::SCREEN_W * pc98::SCREEN_H; ++i) n += p[i] != 0;
  return n;
}

// A region of a page as text, one string per row: '.' for 0, else the colour in hex.
inline std::vector<std::string> art(int left, int top, int right, int bottom, int page = 0) {
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) {
      int v = pixel(page, x, y);
      row += v == 0 ? '.' : "0123456789ABCDEF"[v & 15];
    }
    rows.push_back(row);
  }
  return rows;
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
