// SPDX-License-Identifier: GPL-2.0-or-later
// Graphics state shared by the bgi_*.cpp files: the pages, the palette and the BGI settings.
#pragma once

#include <cstdint>

#include "pc98/changes.h"
#include "pc98/host.h"
#include "pc98/machine.h"

namespace pc98::gfx {

constexpr int W = SCREEN_W;
constexpr int H = SCREEN_H;

struct State {
  uint8_t pages[2][W * H];
  uint8_t levels[16][3];  // palette entries, levels 0-15
  int visual = 0;
  int active = 0;
  bool open = false;
  int error = 0;
  int colour = 15;
  int bk_colour = 0;
  int fill_style = 1;
  int fill_colour = 15;
  int thickness = 1;
  int cp_x = 0, cp_y = 0;
  int font = 0;
  int charsize = 1;
  int user_mx = 1, user_dx = 1, user_my = 1, user_dy = 1;
};

State& state();

// Colours live in 4 bit planes: anything else is reduced to them.
inline uint8_t colour_bits(int c) { return static_cast<uint8_t>(c & 15); }

inline bool on_page(long x, long y) { return x >= 0 && x < W && y >= 0 && y < H; }

// Writes one pixel of the active page; reports a change only when the visible page changes.
inline void plot(long x, long y, uint8_t v) {
  if (!on_page(x, y)) return;
  State& s = state();
  uint8_t& p = s.pages[s.active][y * W + x];
  if (p == v) return;
  p = v;
  if (s.active == s.visual) changes::rows(static_cast<int>(y), static_cast<int>(y));
}

// The fill pattern's row for page row y; bit (0x80 >> (x % 8)) is set where the fill colour goes.
uint8_t fill_row(int y);

// A line in the current colour; thickness 1 or 3 (the line and its neighbours across it).
void draw_line(long x1, long y1, long x2, long y2, int thickness, uint8_t colour);

}  // namespace pc98::gfx
