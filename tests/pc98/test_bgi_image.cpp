// SPDX-License-Identifier: GPL-2.0-or-later
// Capturing and placing images.
#include <climits>
#include <cstring>

#include "pc98/bgi_fixture.h"

namespace {

using bgi_test::art;
using bgi_test::lit;
using Image = bgi_test::Graphics;

// A small picture with every pixel distinct enough to show a shift or a flip.
void picture(int x0, int y0, int w, int h) {
  // The modulus plus one keeps colours in 1 to 15, never background 0, so every pixel of the
  // picture counts as lit. One step right adds 3 and one step down adds 5: the first row runs 1,
  // 4, 7, 10, 13 and then repeats.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pc98::putpixel(x0 + x, y0 + y, (x * 3 + y * 5) % 15 + 1);
}

// The buffer takes its size from imagesize for the same corners that getimage is given, so the two
// calls must agree on the rectangle.
std::vector<uint8_t> capture(int l, int t, int r, int b) {
  std::vector<uint8_t> buf(pc98::imagesize(l, t, r, b));
  pc98::getimage(l, t, r, b, buf.data());
  return buf;
}

TEST_F(Image, SizeIsAHeaderAndOneBytePerPixel) {
  // Both corners are included: columns 0 to 32 are 33 and rows 10 to 33 are 24, so 4 + 792 = 796
  // bytes.
  EXPECT_EQ(pc98::imagesize(0, 10, 32, 33), 4u + 33u * 24u);
  EXPECT_EQ(pc98::imagesize(32, 33, 0, 10), pc98::imagesize(0, 10, 32, 33));
  EXPECT_EQ(pc98::imagesize(5, 5, 5, 5), 5u);
  EXPECT_EQ(pc98::imagesize(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1),
            4u + pc98::SCREEN_W * pc98::SCREEN_H);
  // The span is 2^32 columns, which an int cannot hold; the expected answer is 0 rather than a
  // wrapped size.
  EXPECT_EQ(pc98::imagesize(INT_MIN, 0, INT_MAX, 0), 0u);  // too wide to hold
}

TEST_F(Image, RoundTripReproducesThePicturePixelForPixel) {
  picture(10, 20, 33, 24);
  auto want = art(10, 20, 42, 43);
  auto buf = capture(10, 20, 42, 43);
  pc98::cleardevice();
  pc98::putimage(200, 100, buf.data(), pc98::COPY_PUT);
  EXPECT_EQ(art(200, 100, 232, 123), want);
  // Every pixel of the picture is non-zero, so a full copy lights exactly 33 * 24 = 792 dots.
  EXPECT_EQ(lit().size(), 33u * 24u);  // and nothing else
  auto box = bgi_test::bounds(lit());
  EXPECT_GE(box.left, 200);
  EXPECT_LE(box.right, 232);
  EXPECT_GE(box.top, 100);
  EXPECT_LE(box.bottom, 123);
}

TEST_F(Image, CopyReplacesWhatIsThereIncludingWithBackground) {
  // Captured before the bar is drawn, so it holds 16 background pixels. Placed at 102 it covers
  // 102 to 105, and 106 is the first pixel that must keep colour 7.
  auto blank = capture(0, 0, 3, 3);
  pc98::setfillstyle(pc98::SOLID_FILL, 7);
  pc98::bar(100, 100, 110, 110);
  pc98::putimage(102, 102, blank.data(), pc98::COPY_PUT);
  EXPECT_EQ(pc98::getpixel(102, 102), 0);
  EXPECT_EQ(pc98::getpixel(105, 105), 0);
  EXPECT_EQ(pc98::getpixel(106, 106), 7);
}

TEST_F(Image, PuttingAcrossThePageEdgesIsCutOff) {
  picture(0, 0, 33, 24);
  auto tile = capture(0, 0, 32, 23);
  auto want = art(0, 0, 32, 23);
  pc98::cleardevice();
  // A tile of the last row of the wave pattern: only its top 16 rows fit.
  pc98::putimage(0, 384, tile.data(), pc98::COPY_PUT);
  EXPECT_EQ(art(0, 384, 32, 399), std::vector<std::string>(want.begin(), want.begin() + 16));
  // At the right edge only its left 13 columns fit.
  pc98::cleardevice();
  pc98::putimage(627, 0, tile.data(), pc98::COPY_PUT);
  auto right = art(627, 0, 639, 23);
  for (int y = 0; y < 24; ++y) EXPECT_EQ(right[y], want[y].substr(0, 13));
  // Off the left and the top, the lower-right part shows.
  pc98::cleardevice();
  pc98::putimage(-10, -5, tile.data(), pc98::COPY_PUT);
  auto corner = art(0, 0, 22, 18);
  // With the tile at (-10, -5), page pixel (0, 0) shows tile pixel (10, 5), which leaves 23
  // columns and 19 rows.
  for (int y = 0; y < 19; ++y) EXPECT_EQ(corner[y], want[y + 5].substr(10));
  // Entirely off the page: nothing.
  pc98::cleardevice();
  // The first element spells out std::pair because the bare braces after it give the compiler no
  // type to deduce. -40 and -30 exceed the tile's 33 columns and 24 rows, and at INT_MAX adding
  // the width would overflow an int.
  for (auto [x, y] : {std::pair{pc98::SCREEN_W, 0},
                      {0, pc98::SCREEN_H},
                      {-40, 0},
                      {0, -30},
                      {INT_MAX, INT_MAX},
                      {INT_MIN, INT_MIN}})
    pc98::putimage(x, y, tile.data(), pc98::COPY_PUT);
  EXPECT_TRUE(lit().empty());
}

TEST_F(Image, CapturingPartlyOffThePageReadsNothingBeyondIt) {
  // Whatever lies next to the page in memory (the other page, the previous row) must not show.
  pc98::setactivepage(1);
  // Page 1 is filled with 9 and page 0 with 3, so a read that strays off the page gives one of
  // these instead of the expected 0.
  pc98::setfillstyle(pc98::SOLID_FILL, 9);
  pc98::bar(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1);
  pc98::setactivepage(0);
  pc98::setfillstyle(pc98::SOLID_FILL, 3);
  pc98::bar(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1);
  struct Rect {
    int l, t, r, b;
  };
  for (Rect r : {Rect{630, 390, 649, 409}, Rect{-10, 5, 9, 24}, Rect{100, -10, 119, 9},
                 Rect{-5, -5, 700, 450}}) {
    SCOPED_TRACE(testing::Message() << r.l << "," << r.t << " - " << r.r << "," << r.b);
    auto buf = capture(r.l, r.t, r.r, r.b);
    int w = r.r - r.l + 1;
    // Pixels follow the 4-byte header row by row, w bytes to a row with no padding.
    const uint8_t* px = buf.data() + 4;
    for (int y = r.t; y <= r.b; ++y)
      for (int x = r.l; x <= r.r; ++x) {
        bool on = x >= 0 && x < pc98::SCREEN_W && y >= 0 && y < pc98::SCREEN_H;
        // ASSERT ends the test at the first wrong pixel; the last rectangle alone has 706 * 456 of
        // them.
        ASSERT_EQ(px[(y - r.t) * w + (x - r.l)], on ? 3 : 0) << x << "," << y;
      }
  }
}

TEST_F(Image, NullBitmapsAndOtherModesAreIgnored) {
  picture(0, 0, 10, 10);
  auto before = art(0, 0, 20, 20);
  pc98::getimage(0, 0, 10, 10, nullptr);
  pc98::putimage(0, 0, nullptr, pc98::COPY_PUT);
  auto buf = capture(0, 0, 3, 3);
  // The captured tile starts with colour 1 while (5, 5) holds 11, so a put carried out as a plain
  // copy would show in the comparison.
  pc98::putimage(5, 5, buf.data(), 1);
  EXPECT_EQ(art(0, 0, 20, 20), before);
}

TEST_F(Image, OddValuesInABufferStayWithinTheColours) {
  uint8_t buf[4 + 4] = {};
  // The header is two 16-bit words, here width 2 and height 2, followed by four pixel bytes.
  uint16_t words[2] = {2, 2};
  std::memcpy(buf, words, 4);
  buf[4] = 0xFF;
  buf[5] = 0x13;
  pc98::putimage(0, 0, buf, pc98::COPY_PUT);
  EXPECT_EQ(pc98::getpixel(0, 0), 15);
  // 0x13 becomes 3, its low four bits; clamping to the largest colour would have given 15.
  EXPECT_EQ(pc98::getpixel(1, 0), 3);
}

}  // namespace
