// The frame as shown: the visible graphics page through the palette, the text screen over it.
#include <cstring>

#include "pc98/font.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/textscreen.h"
#include "pc98/video.h"

namespace pc98 {

namespace {

// The eight text colours at full intensity.
constexpr uint8_t TEXT_RGB[8][3] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The dots of a glyph across a slot of slot_w pixels, one 16-bit mask per glyph row with bit
// 15 the slot's leftmost pixel.
void slot_masks(unsigned code, int slot_w, uint16_t masks[16]) {
  std::memset(masks, 0, 16 * sizeof masks[0]);
  font::Glyph g{};
  if (!font::glyph(code, g)) return;
  uint16_t keep = static_cast<uint16_t>(0xFFFFu << (16 - slot_w));
  for (int r = 0; r < 16; ++r) masks[r] = static_cast<uint16_t>(g.rows[r] & keep);
}

void draw_cell(uint8_t* rgb, int col, int row, int span, unsigned code, uint8_t attr) {
  const int ch = text::cell_height();
  const int glyph_top = ch == 20 ? 2 : 0;
  const uint8_t* colour = TEXT_RGB[attr & text::A_COLOUR];
  const bool reverse = (attr & text::A_REVERSE) != 0;
  const int slot_w = span * 8;
  uint16_t masks[16];
  if (code == ' ' || code == 0) {
    std::memset(masks, 0, sizeof masks);
  } else {
    slot_masks(code, slot_w, masks);
  }
  const int x0 = col * 8;
  const int y0 = row * ch;
  for (int y = 0; y < ch; ++y) {
    int gy = y - glyph_top;
    uint16_t m = (gy >= 0 && gy < 16) ? masks[gy] : 0;
    if (!reverse && m == 0) continue;
    uint8_t* p = rgb + (static_cast<size_t>(y0 + y) * SCREEN_W + static_cast<size_t>(x0)) * 3;
    for (int x = 0; x < slot_w; ++x, p += 3) {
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
  uint8_t pal[16][3];
  video::palette_rgb(pal);
  const uint8_t* px = video::page_pixels(video::visual_page());
  const size_t n = static_cast<size_t>(SCREEN_W) * SCREEN_H;
  if (px) {
    for (size_t i = 0; i < n; ++i) std::memcpy(rgb + i * 3, pal[px[i] & 0x0F], 3);
  } else {
    std::memset(rgb, 0, n * 3);
  }

  using text::Cell;
  const int rows = text::rows();
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < text::COLS; ++x) {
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
      if (shown && !blank) draw_cell(rgb, x, y, span, code, c.attr);
      x += span - 1;
    }
  }

  // The line input's cursor: a blinking underline below the glyph rows.
  if (text::cursor_shown() && blink_on) {
    int col = text::cursor_col();
    int row = text::cursor_row();
    if (col < text::COLS && row < rows) {
      int ch = text::cell_height();
      for (int y = ch - 2; y < ch; ++y) {
        uint8_t* p = rgb + (static_cast<size_t>(row * ch + y) * SCREEN_W + static_cast<size_t>(col * 8)) * 3;
        std::memset(p, 255, 8 * 3);
      }
    }
  }
}

}  // namespace pc98
