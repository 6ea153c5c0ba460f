// SPDX-License-Identifier: GPL-2.0-or-later
// The window's picture: where the frame goes in the window, and the scaled copy of what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "pc98/host.h"
#include "pc98/sdl/sdl_screen.h"
#include "support/params.h"

namespace {

using pc98::FrameRect;
using pc98::SCREEN_H;
using pc98::SCREEN_W;

// One window size, w by h, and the rectangle the frame should take in it. The cases fill the
// fields by position, so a new field goes at the end.
struct Fit {
  const char* name;
  int w, h;
  SDL_Rect want;
};
// GoogleTest finds this by argument type and CaseName turns its text into the test's name, so each
// name must be unique and hold only letters and digits.
void PrintTo(const Fit& f, std::ostream* os) { *os << f.name; }

class FitFrame : public ::testing::TestWithParam<Fit> {};

TEST_P(FitFrame, WholeNumbersCentredAndTheShapeKeptBelowOneToOne) {
  const Fit& f = GetParam();
  SDL_Rect got = pc98::sdl::fit_frame(f.w, f.h);
  EXPECT_EQ(got.x, f.want.x);
  EXPECT_EQ(got.y, f.want.y);
  EXPECT_EQ(got.w, f.want.w);
  EXPECT_EQ(got.h, f.want.h);
}

// A 1920 by 1080 window takes the smaller of 1920/640 = 3 and 1080/400 = 2, so the frame is 1280
// by 800 at x = (1920 - 1280) / 2 = 320 and y = 140. Below one to one, a width of 500 gives a
// height of 400 * 500 / 640 = 312.5, cut to 312, and y = (400 - 312) / 2 = 44.
INSTANTIATE_TEST_SUITE_P(
    Windows, FitFrame,
    ::testing::Values(Fit{"ScaleTwo", 1280, 800, {0, 0, 1280, 800}},
                      Fit{"FullHdScreenScalesByTwo", 1920, 1080, {320, 140, 1280, 800}},
                      Fit{"LaptopScreenScalesByOne", 1366, 768, {363, 184, 640, 400}},
                      Fit{"HiDpiWindowOfScaleTwo", 2560, 1600, {0, 0, 2560, 1600}},
                      Fit{"NarrowerThanTheFrame", 500, 400, {0, 44, 500, 312}},
                      Fit{"LowerThanTheFrame", 640, 300, {80, 0, 480, 300}}),
    test_support::CaseName());

// A frame of distinct pixels, 4 bytes each.
std::vector<uint32_t> numbered_frame() {
  std::vector<uint32_t> f(static_cast<size_t>(SCREEN_W) * SCREEN_H);
  // Counting starts at 1, so 0 in an output buffer can only mean a pixel that was not written.
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint32_t>(i + 1);
  return f;
}

void scale(const std::vector<uint32_t>& frame, std::vector<uint32_t>& out, int out_w,
           const SDL_Rect& dst, const FrameRect& rect) {
  pc98::sdl::scale_rect(reinterpret_cast<const uint8_t*>(frame.data()), SCREEN_W * 4,
                        reinterpret_cast<uint8_t*>(out.data()), out_w * 4, 4, dst, rect);
}

TEST(ScaleRect, EachOutputPixelShowsItsNearestFramePixelAndNothingOutsideChanges) {
  const std::vector<uint32_t> frame = numbered_frame();
  for (SDL_Rect dst : {SDL_Rect{320, 140, 1280, 800}, SDL_Rect{0, 44, 500, 312}}) {
    // The margins are equal on both sides, so the window's size follows from dst: 320 * 2 + 1280 =
    // 1920.
    const int out_w = dst.x * 2 + dst.w, out_h = dst.y * 2 + dst.h;
    std::vector<uint32_t> out(static_cast<size_t>(out_w) * out_h, 0);
    const FrameRect rect{8, 20, 16, 20};
    scale(frame, out, out_w, dst, rect);
    SDL_Rect o = pc98::sdl::output_rect(dst, rect);
    int wrong = 0;
    for (int y = 0; y < out_h; ++y)
      for (int x = 0; x < out_w; ++x) {
        bool inside = x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h;
        // Outside dst these can be negative or too large, so they index the frame only when inside
        // is true.
        int sx = (x - dst.x) * SCREEN_W / dst.w, sy = (y - dst.y) * SCREEN_H / dst.h;
        uint32_t want =
            inside ? frame[static_cast<size_t>(sy) * SCREEN_W + static_cast<size_t>(sx)] : 0;
        if (inside) {
          EXPECT_TRUE(sx >= rect.x && sx < rect.x + rect.w && sy >= rect.y && sy < rect.y + rect.h);
        }
        wrong += out[static_cast<size_t>(y) * out_w + static_cast<size_t>(x)] != want;
      }
    EXPECT_EQ(wrong, 0) << dst.w << "x" << dst.h;
  }
}

TEST(ScaleRect, RectanglesThatTileTheFrameGiveTheWholePicture) {
  const std::vector<uint32_t> frame = numbered_frame();
  const SDL_Rect dst{0, 44, 500, 312};  // a scale that is no whole number
  std::vector<uint32_t> whole(500 * 400, 0), pieces(500 * 400, 0);
  scale(frame, whole, 500, dst, FrameRect{0, 0, SCREEN_W, SCREEN_H});
  // 640 is 26 tiles of 24 and 16 pixels more, hence the narrower last column.
  for (int y = 0; y < SCREEN_H; y += 20)
    for (int x = 0; x < SCREEN_W; x += 24)
      scale(frame, pieces, 500, dst, FrameRect{x, y, std::min(24, SCREEN_W - x), 20});
  EXPECT_TRUE(whole == pieces);
  EXPECT_EQ(std::count(whole.begin(), whole.end(), 0u),
            500 * 88);  // the black bands above and below
}

}  // namespace
