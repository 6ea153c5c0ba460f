// SPDX-License-Identifier: GPL-2.0-or-later
// Graphics state: opening and closing, pages, palette, colours and single pixels.
#include <algorithm>
#include <cstring>

#include "pc98/bgi.h"
#include "pc98/changes.h"
#include "pc98/gfx_state.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/video.h"

namespace pc98 {

namespace gfx {

State& state() {
  static State s;
  return s;
}

namespace {

// PC-98 colour order: bit 0 blue, bit 1 red, bit 2 green, bit 3 bright.
void default_palette(State& s) {
  for (int i = 0; i < 16; ++i) {
    uint8_t on = (i & 8) ? 15 : 10;
    s.levels[i][0] = (i & 2) ? on : 0;
    s.levels[i][1] = (i & 4) ? on : 0;
    s.levels[i][2] = (i & 1) ? on : 0;
  }
  s.levels[8][0] = s.levels[8][1] = s.levels[8][2] = 5;
}

// What initgraph sets, apart from the display.
void reset_drawing(State& s) {
  std::memset(s.pages, 0, sizeof s.pages);
  default_palette(s);
  s.visual = 0;
  s.active = 0;
  s.error = grOk;
  s.colour = 15;
  s.bk_colour = 0;
  s.fill_style = SOLID_FILL;
  s.fill_colour = 15;
  s.thickness = NORM_WIDTH;
  s.cp_x = s.cp_y = 0;
  s.font = DEFAULT_FONT;
  s.charsize = 1;
  s.user_mx = s.user_dx = s.user_my = s.user_dy = 1;
}

bool valid_page(int page) { return page == 0 || page == 1; }

}  // namespace

}  // namespace gfx

using gfx::state;

namespace video {

const uint8_t* page_pixels(int page) { return state().pages[page == 1 ? 1 : 0]; }

int visual_page() { return state().visual; }

void palette_rgb(uint8_t out[16][3]) {
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) out[i][c] = static_cast<uint8_t>(state().levels[i][c] * 17);
}

void reset() {
  gfx::State& s = state();
  gfx::reset_drawing(s);
  s.open = false;
}

}  // namespace video

void initgraph(int* driver, int* mode, const char* path) {
  (void)path;
  gfx::State& s = state();
  if (!s.open) {
    if (!host().open_display()) {
      s.error = grNotDetected;
      if (driver) *driver = grNotDetected;
      return;
    }
    s.open = true;
  }
  gfx::reset_drawing(s);
  if (mode) *mode = 0;
  set_display_open(true);
}

int graphresult() {
  int e = state().error;
  state().error = grOk;
  return e;
}

void closegraph() {
  gfx::State& s = state();
  if (s.open) host().close_display();
  s.open = false;
  set_display_open(false);
}

void setvisualpage(int page) {
  if (!gfx::valid_page(page)) return;
  if (state().visual != page) {
    state().visual = page;
    changes::all();
  }
}

void setactivepage(int page) {
  if (gfx::valid_page(page)) state().active = page;
}

void getpalette(palettetype* palette) {
  if (!palette) return;
  palette->size = 16;
  for (int i = 0; i < 16; ++i) palette->colors[i] = static_cast<signed char>(i);
}

void setrgbpalette(int colornum, int r, int g, int b) {
  if (colornum < 0 || colornum > 15) return;
  uint8_t want[3] = {static_cast<uint8_t>(std::clamp(r, 0, 15)),
                     static_cast<uint8_t>(std::clamp(g, 0, 15)),
                     static_cast<uint8_t>(std::clamp(b, 0, 15))};
  uint8_t* entry = state().levels[colornum];
  if (std::memcmp(entry, want, 3) == 0) return;
  std::memcpy(entry, want, 3);
  changes::all();
}

void setcolor(int colour) { state().colour = gfx::colour_bits(colour); }

int getcolor() { return state().colour; }

// Pixel value 0 is the background whatever colour is recorded here.
void setbkcolor(int colour) { state().bk_colour = gfx::colour_bits(colour); }

void putpixel(int x, int y, int colour) { gfx::plot(x, y, gfx::colour_bits(colour)); }

int getpixel(int x, int y) {
  if (!gfx::on_page(x, y)) return 0;
  const gfx::State& s = state();
  return s.pages[s.active][y * gfx::W + x];
}

void cleardevice() {
  gfx::State& s = state();
  uint8_t* page = s.pages[s.active];
  if (s.active == s.visual &&
      std::any_of(page, page + gfx::W * gfx::H, [](uint8_t p) { return p != 0; }))
    changes::all();
  std::memset(page, 0, gfx::W * gfx::H);
  s.cp_x = s.cp_y = 0;
}

}  // namespace pc98
