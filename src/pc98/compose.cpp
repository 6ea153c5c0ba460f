// SPDX-License-Identifier: GPL-2.0-or-later
// The frame as shown: the visible graphics page through the palette, the text screen over it.
#include <algorithm>
#include <cstring>

#include "pc98/font.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/textscreen.h"
#include "pc98/video.h"

namespace pc98 {

namespace {

// The eight text colours at full intensity.
constexpr uint8_t TEXT_RGB[8][3] = {{0, 0, 0},   {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The dots of a glyph across a slot of slot_w pixels, one 16-bit mask per glyph row with bit
// 15 the slot's leftmost pixel.
void slot_masks(unsigned code, int slot_w, uint16_t masks[16]) {
  std::memset(masks, 0, 16 * sizeof masks[0]);
  font::Glyph g{};
  if (!font::glyph(code, g)) return;
  uint16_t keep = static_cast<uint16_t>(0xFFFFu << (16 - slot_w));
  for (int r = 0; r < 16; ++r) masks[r] = static_cast<uint16_t>(g.rows[r] & keep);
}

// One character of the text screen at cell (col, row), span cells wide, drawn only inside clip.
void draw_cell(uint8_t* rgb, const FrameRect& clip, int col, int row, int span, unsigned code,
               uint8_t attr) {
  const int ch = text::cell_height();
  const int glyph_top = ch == 20 ? 2 : 0;
  const uint8_t* colour = TEXT_RGB[attr & text::A_COLOUR];
  const bool reverse = (attr & text::A_REVERSE) != 0;
  const int slot_w = span * text::CELL_W;
  uint16_t masks[16];
  if (code == ' ' || code == 0) {
    std::memset(masks, 0, sizeof masks);
  } else {
    slot_masks(code, slot_w, masks);
  }
  const int x0 = col * text::CELL_W;
  const int y0 = row * ch;
  const int xa = std::max(0, clip.x - x0), xb = std::min(slot_w, clip.x + clip.w - x0);
  const int ya = std::max(0, clip.y - y0), yb = std::min(ch, clip.y + clip.h - y0);
  for (int y = ya; y < yb; ++y) {
    int gy = y - glyph_top;
    uint16_t m = (gy >= 0 && gy < 16) ? masks[gy] : 0;
    if (!reverse && m == 0) continue;
    uint8_t* p = rgb + (static_cast<size_t>(y0 + y) * SCREEN_W + static_cast<size_t>(x0 + xa)) * 3;
    for (int x = xa; x < xb; ++x, p += 3) {
      bool lit = (m & (0x8000u >> x)) != 0;
      // Normal: lit dots take the colour. Reverse: the cell takes the colour, the strokes
      // let the graphics through.
      if (lit != reverse) {
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
      }
    }
  }
}

}  // namespace

void compose(uint8_t* rgb, bool blink_on) {
  compose(rgb, blink_on, FrameRect{0, 0, SCREEN_W, SCREEN_H});
}

void compose(uint8_t* rgb, bool blink_on, const FrameRect& rect) {
  const int left = std::max(rect.x, 0), right = std::min(rect.x + rect.w, SCREEN_W);
  const int top = std::max(rect.y, 0), bottom = std::min(rect.y + rect.h, SCREEN_H);
  if (left >= right || top >= bottom) return;
  const FrameRect clip{left, top, right - left, bottom - top};

  uint8_t pal[16][3];
  video::palette_rgb(pal);
  const uint8_t* px = video::page_pixels(video::visual_page());
  for (int y = top; y < bottom; ++y) {
    const size_t at = static_cast<size_t>(y) * SCREEN_W + static_cast<size_t>(left);
    uint8_t* out = rgb + at * 3;
    if (!px) {
      std::memset(out, 0, static_cast<size_t>(right - left) * 3);
      continue;
    }
    for (int x = left; x < right; ++x, out += 3)
      std::memcpy(out, pal[px[at + static_cast<size_t>(x - left)] & 0x0F], 3);
  }

  using text::Cell;
  const int ch = text::cell_height();
  const int first_row = top / ch, last_row = std::min(text::rows(), (bottom + ch - 1) / ch);
  // A full-width character may begin one cell left of the rectangle.
  const int first_col = std::max(0, left / text::CELL_W - 1);
  const int last_col = std::min(text::COLS, (right + text::CELL_W - 1) / text::CELL_W);
  for (int y = first_row; y < last_row; ++y) {
    for (int x = first_col; x < last_col; ++x) {
      const Cell& c = text::cell(x, y);
      int span = 1;
      unsigned code = c.ch;
      if (c.part == text::P_LEAD && x + 1 < text::COLS) {
        span = 2;
        code = static_cast<unsigned>(c.ch) << 8 | text::cell(x + 1, y).ch;
      } else if (c.part != text::P_SINGLE) {
        code = ' ';
      }
      bool shown = !(c.attr & text::A_SECRET) && (blink_on || !(c.attr & text::A_BLINK));
      bool blank = code == ' ' && !(c.attr & text::A_REVERSE);
      if (shown && !blank) draw_cell(rgb, clip, x, y, span, code, c.attr);
      x += span - 1;
    }
  }

  // The line input's cursor: a blinking underline below the glyph rows.
  if (text::cursor_shown() && blink_on) {
    int col = text::cursor_col();
    int row = text::cursor_row();
    if (col < text::COLS && row < text::rows()) {
      for (int y = row * ch + ch - 2; y < row * ch + ch; ++y) {
        if (y < top || y >= bottom) continue;
        int xa = std::max(col * text::CELL_W, left), xb = std::min((col + 1) * text::CELL_W, right);
        if (xa >= xb) continue;
        uint8_t* p = rgb + (static_cast<size_t>(y) * SCREEN_W + static_cast<size_t>(xa)) * 3;
        std::memset(p, 255, static_cast<size_t>(xb - xa) * 3);
      }
    }
  }
}

}  // namespace pc98
