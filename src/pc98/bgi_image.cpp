// SPDX-License-Identifier: GPL-2.0-or-later
// Captured images: a header of two 16-bit words (width, height) and then the pixels, row by
// row, one byte each.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "pc98/bgi.h"
#include "pc98/gfx_state.h"

namespace pc98 {

namespace {

using gfx::H;
using gfx::state;
using gfx::W;

constexpr unsigned kHeader = 4;
constexpr long kMaxSide = 0xFFFF;  // what a header word holds

// The rectangle's sides, corners in either order; false when it cannot be held.
bool sides(int left, int top, int right, int bottom, long& w, long& h) {
  w = static_cast<long>(right) - left;
  h = static_cast<long>(bottom) - top;
  w = (w < 0 ? -w : w) + 1;
  h = (h < 0 ? -h : h) + 1;
  return w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  long w, h;
  if (!sides(left, top, right, bottom, w, h)) return 0;
  return kHeader + static_cast<unsigned>(w * h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  long w, h;
  if (!bitmap || !sides(left, top, right, bottom, w, h)) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  auto* out = static_cast<uint8_t*>(bitmap);
  uint16_t words[2] = {static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
  std::memcpy(out, words, kHeader);
  uint8_t* pixels = out + kHeader;
  const uint8_t* page = state().pages[state().active];
  // What lies off the page is captured as background.
  for (long j = 0; j < h; ++j) {
    long y = top + j;
    uint8_t* row = pixels + j * w;
    if (y < 0 || y >= H) {
      std::memset(row, 0, static_cast<size_t>(w));
      continue;
    }
    for (long i = 0; i < w; ++i) {
      long x = left + i;
      row[i] = (x >= 0 && x < W) ? page[y * W + x] : 0;
    }
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!bitmap || op != COPY_PUT) return;
  const auto* in = static_cast<const uint8_t*>(bitmap);
  uint16_t words[2];
  std::memcpy(words, in, kHeader);
  long w = words[0], h = words[1];
  const uint8_t* pixels = in + kHeader;
  long first = left < 0 ? -static_cast<long>(left) : 0;
  long last = std::min(w, static_cast<long>(W) - left);  // one past the last column on the page
  for (long j = 0; j < h; ++j) {
    long y = top + j;
    if (y < 0) continue;
    if (y >= H) break;
    for (long i = first; i < last; ++i) gfx::plot(left + i, y, gfx::colour_bits(pixels[j * w + i]));
  }
}

}  // namespace pc98
