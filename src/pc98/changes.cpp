// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/changes.h"

#include <algorithm>
#include <bitset>

#include "pc98/textscreen.h"

namespace pc98::changes {

namespace {

// Past this many rectangles one bounding rectangle is cheaper to present than the list.
constexpr size_t MAX_RECTS = 64;

std::bitset<SCREEN_H> g_rows;
std::bitset<text::COLS> g_cells[text::MAX_ROWS];
bool g_all = true;
bool g_any = true;

// Whether every pixel row of [top, bottom) is among the changed rows.
bool rows_cover(int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    if (!g_rows[static_cast<size_t>(y)]) return false;
  return true;
}

FrameRect bounds(const std::vector<FrameRect>& rects) {
  int l = SCREEN_W, t = SCREEN_H, r = 0, b = 0;
  for (const FrameRect& f : rects) {
    l = std::min(l, f.x);
    t = std::min(t, f.y);
    r = std::max(r, f.x + f.w);
    b = std::max(b, f.y + f.h);
  }
  return {l, t, r - l, b - t};
}

}  // namespace

void rows(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, SCREEN_H - 1);
  for (int y = top; y <= bottom; ++y) g_rows.set(static_cast<size_t>(y));
  g_any = g_any || top <= bottom;
}

void cell(int col, int row) {
  if (col < 0 || col >= text::COLS || row < 0 || row >= text::MAX_ROWS) return;
  g_cells[row].set(static_cast<size_t>(col));
  g_any = true;
}

void all() { g_all = g_any = true; }

bool any() { return g_any; }

std::vector<FrameRect> take(int cell_height) {
  std::vector<FrameRect> out;
  if (g_all) {
    out.push_back({0, 0, SCREEN_W, SCREEN_H});
  } else {
    // Whole-width bands of changed pixel rows.
    for (int y = 0; y < SCREEN_H;) {
      if (!g_rows[static_cast<size_t>(y)]) {
        ++y;
        continue;
      }
      int top = y;
      while (y < SCREEN_H && g_rows[static_cast<size_t>(y)]) ++y;
      out.push_back({0, top, SCREEN_W, y - top});
    }
    // Runs of changed cells that no band holds already; a run below one of the row above with
    // the same columns extends it.
    std::vector<size_t> above, here;
    for (int row = 0; row < text::MAX_ROWS; ++row) {
      int top = row * cell_height;
      int bottom = std::min(top + cell_height, SCREEN_H);
      here.clear();
      if (g_cells[row].any() && top < bottom && !rows_cover(top, bottom)) {
        for (int col = 0; col < text::COLS;) {
          if (!g_cells[row][static_cast<size_t>(col)]) {
            ++col;
            continue;
          }
          int first = col;
          while (col < text::COLS && g_cells[row][static_cast<size_t>(col)]) ++col;
          FrameRect run{first * text::CELL_W, top, (col - first) * text::CELL_W, bottom - top};
          auto joined = std::find_if(above.begin(), above.end(), [&](size_t i) {
            return out[i].x == run.x && out[i].w == run.w && out[i].y + out[i].h == run.y;
          });
          if (joined != above.end()) {
            out[*joined].h += run.h;
            here.push_back(*joined);
          } else {
            here.push_back(out.size());
            out.push_back(run);
          }
        }
      }
      above.swap(here);
    }
    if (out.size() > MAX_RECTS) out.assign(1, bounds(out));
  }
  g_rows.reset();
  for (auto& r : g_cells) r.reset();
  g_all = g_any = false;
  return out;
}

}  // namespace pc98::changes
