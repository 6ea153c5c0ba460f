// SPDX-License-Identifier: GPL-2.0-or-later
// Fill styles, bars and flood fill.
#include <algorithm>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/gfx_state.h"

namespace pc98 {

namespace gfx {

uint8_t fill_row(int y) {
  switch (state().fill_style) {
    case EMPTY_FILL: return 0x00;
    case INTERLEAVE_FILL: return (y & 1) ? 0x33 : 0xCC;
    default: return 0xFF;
  }
}

}  // namespace gfx

namespace {

using gfx::H;
using gfx::state;
using gfx::W;

// Paints columns [l, r] of row y with the fill; returns whether a pixel changed.
bool fill_span(uint8_t* row, int y, int l, int r) {
  uint8_t bits = gfx::fill_row(y);
  uint8_t colour = gfx::colour_bits(state().fill_colour);
  bool changed = false;
  for (int x = l; x <= r; ++x) {
    uint8_t v = (bits & (0x80 >> (x & 7))) ? colour : 0;
    if (row[x] != v) {
      row[x] = v;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

void setfillstyle(int pattern, int colour) {
  if (pattern != EMPTY_FILL && pattern != SOLID_FILL && pattern != INTERLEAVE_FILL) {
    state().error = grError;
    return;
  }
  state().fill_style = pattern;
  state().fill_colour = gfx::colour_bits(colour);
}

void bar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, W - 1);
  bottom = std::min(bottom, H - 1);
  if (left > right || top > bottom) return;
  gfx::State& s = state();
  for (int y = top; y <= bottom; ++y)
    if (fill_span(s.pages[s.active] + y * W, y, left, right) && s.active == s.visual)
      changes::rows(y, y);
}

void floodfill(int x, int y, int border) {
  if (!gfx::on_page(x, y)) return;
  gfx::State& s = state();
  uint8_t* page = s.pages[s.active];
  uint8_t edge = gfx::colour_bits(border);
  if (page[y * W + x] == edge) return;

  // Find the whole region before painting, so that a pattern that paints the border colour
  // cannot open a way out of it.
  static std::vector<uint8_t> region;
  region.assign(W * H, 0);
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  int top = y, bottom = y;
  auto open = [&](int px, int py) { return page[py * W + px] != edge && !region[py * W + px]; };
  while (!stack.empty()) {
    Seed p = stack.back();
    stack.pop_back();
    if (!open(p.x, p.y)) continue;
    int l = p.x, r = p.x;
    while (l > 0 && open(l - 1, p.y)) --l;
    while (r < W - 1 && open(r + 1, p.y)) ++r;
    std::fill(region.begin() + p.y * W + l, region.begin() + p.y * W + r + 1, 1);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= H) continue;
      // One seed for each run of open pixels next to the span.
      for (int i = l; i <= r;) {
        if (!open(i, ny)) {
          ++i;
          continue;
        }
        stack.push_back({i, ny});
        while (i <= r && open(i, ny)) ++i;
      }
    }
  }

  for (int py = top; py <= bottom; ++py) {
    const uint8_t* mask = region.data() + py * W;
    for (int px = 0; px < W; ++px) {
      if (!mask[px]) continue;
      int run = px;
      while (run + 1 < W && mask[run + 1]) ++run;
      if (fill_span(page + py * W, py, px, run) && s.active == s.visual) changes::rows(py, py);
      px = run;
    }
  }
}

}  // namespace pc98
