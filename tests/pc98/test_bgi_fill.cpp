// SPDX-License-Identifier: GPL-2.0-or-later
// Fill styles, bars and flood fill.
#include <climits>

#include "pc98/bgi_fixture.h"

namespace {

using bgi_test::art;
using bgi_test::lit;
using bgi_test::Point;
using Fill = bgi_test::Graphics;

TEST_F(Fill, BarFillsTheInclusiveRectangleWithoutOutline) {
  pc98::setcolor(9);  // the drawing colour plays no part
  pc98::setfillstyle(pc98::SOLID_FILL, 4);
  pc98::bar(2, 1, 5, 3);
  std::vector<std::string> want = {
      "........", "..4444..", "..4444..", "..4444..", "........",
  };
  EXPECT_EQ(art(0, 0, 7, 4), want);
  pc98::cleardevice();
  pc98::bar(5, 3, 2, 1);  // corners swapped
  EXPECT_EQ(art(0, 0, 7, 4), want);
}

TEST_F(Fill, InterleaveBitsAreAnchoredToThePage) {
  // CC 33 CC 33 ..., most significant bit leftmost; clear bits take the background.
  std::vector<std::string> want = {
      "DD..DD..DD..",
      "..DD..DD..DD",
      "DD..DD..DD..",
      "..DD..DD..DD",
  };
  pc98::setfillstyle(pc98::SOLID_FILL, 6);
  pc98::bar(0, 0, 20, 10);
  setfillstyle(pc98::INTERLEAVE_FILL, 13);
  pc98::bar(0, 0, 11, 3);
  EXPECT_EQ(art(0, 0, 11, 3), want);
  // A bar starting at an odd place shows the same bits there, not its own copy of the pattern.
  pc98::setfillstyle(pc98::SOLID_FILL, 6);
  pc98::bar(0, 0, 20, 10);
  setfillstyle(pc98::INTERLEAVE_FILL, 13);
  pc98::bar(3, 5, 20, 10);
  for (int y = 5; y <= 8; ++y)
    for (int x = 3; x <= 11; ++x) EXPECT_EQ(art(x, y, x, y)[0][0], want[y % 4][x]) << x << "," << y;
  EXPECT_EQ(pc98::getpixel(2, 5), 6);
  EXPECT_EQ(pc98::getpixel(3, 4), 6);
}

TEST_F(Fill, EmptyFillPaintsBackground) {
  pc98::setfillstyle(pc98::SOLID_FILL, 7);
  pc98::bar(0, 0, 9, 9);
  setfillstyle(pc98::EMPTY_FILL, 7);
  pc98::bar(2, 2, 4, 4);
  EXPECT_EQ(pc98::getpixel(3, 3), 0);
  EXPECT_EQ(pc98::getpixel(5, 5), 7);
}

TEST_F(Fill, UnknownFillStyleIsRefusedAndTheOldOneKept) {
  pc98::setfillstyle(pc98::SOLID_FILL, 7);
  pc98::setfillstyle(42, 3);
  EXPECT_EQ(pc98::graphresult(), pc98::grError);
  pc98::bar(0, 0, 0, 0);
  EXPECT_EQ(pc98::getpixel(0, 0), 7);
}

TEST_F(Fill, BarsAreClippedToThePage) {
  pc98::setfillstyle(pc98::SOLID_FILL, 2);
  pc98::bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(bgi_test::count_lit(), static_cast<size_t>(pc98::SCREEN_W * pc98::SCREEN_H));
  pc98::cleardevice();
  pc98::bar(630, 390, 700, 500);
  EXPECT_EQ(lit().size(), 10u * 10u);
  pc98::cleardevice();
  pc98::bar(-50, -50, -1, -1);
  pc98::bar(640, 0, 700, 10);
  EXPECT_TRUE(lit().empty());
}

// A closed outline in colour 4 with a stray pixel of another colour inside it.
void outlined_room() {
  pc98::setcolor(4);
  pc98::rectangle(10, 10, 30, 20);
  pc98::putpixel(15, 15, 9);
}

TEST_F(Fill, FloodFillStopsAtTheBorderColour) {
  outlined_room();
  pc98::setfillstyle(pc98::SOLID_FILL, 5);
  pc98::floodfill(20, 15, 4);
  for (int y = 11; y <= 19; ++y)
    for (int x = 11; x <= 29; ++x)
      EXPECT_EQ(pc98::getpixel(x, y), 5) << x << "," << y;  // the stray pixel too
  EXPECT_EQ(pc98::getpixel(10, 15), 4);
  EXPECT_EQ(pc98::getpixel(30, 10), 4);
  EXPECT_EQ(pc98::getpixel(9, 15), 0);
  EXPECT_EQ(pc98::getpixel(31, 15), 0);
  EXPECT_EQ(pc98::getpixel(20, 21), 0);
}

TEST_F(Fill, FloodFillDoesNothingFromTheBorderOrOffThePage) {
  outlined_room();
  auto before = art(0, 0, 40, 30);
  pc98::setfillstyle(pc98::SOLID_FILL, 5);
  const Point seeds[] = {
      {10, 15}, {-1, 15}, {20, -1}, {pc98::SCREEN_W, 0}, {0, pc98::SCREEN_H}, {INT_MIN, INT_MAX}};
  for (Point s : seeds) {
    pc98::floodfill(s.first, s.second, 4);
    EXPECT_EQ(art(0, 0, 40, 30), before) << s.first << "," << s.second;
  }
}

TEST_F(Fill, FloodFillIsFourConnected) {
  // A diagonal border touches only at corners; a four-connected fill does not pass it.
  pc98::setcolor(4);
  pc98::line(0, 0, pc98::SCREEN_H - 1, pc98::SCREEN_H - 1);  // corner to the bottom edge
  pc98::setfillstyle(pc98::SOLID_FILL, 5);
  pc98::floodfill(50, 10, 4);  // above the diagonal
  EXPECT_EQ(pc98::getpixel(51, 50), 5);
  EXPECT_EQ(pc98::getpixel(600, 300), 5);
  EXPECT_EQ(pc98::getpixel(49, 50), 0);
  EXPECT_EQ(pc98::getpixel(10, 398), 0);
}

TEST_F(Fill, PatternFillInTheBorderColourFillsTheWholeRegionAndNoMore) {
  // The pattern paints border-coloured pixels inside; they must neither stop the fill nor be
  // mistaken for a way out.
  outlined_room();
  pc98::setcolor(4);
  pc98::line(20, 11, 20, 19);  // a wall splitting the room
  pc98::setfillstyle(pc98::INTERLEAVE_FILL, 4);
  pc98::floodfill(12, 12, 4);
  for (int y = 11; y <= 19; ++y)
    for (int x = 11; x <= 19; ++x) {
      bool bit = ((y & 1) ? 0x33 : 0xCC) & (0x80 >> (x & 7));
      EXPECT_EQ(pc98::getpixel(x, y), bit ? 4 : 0) << x << "," << y;
    }
  for (int y = 11; y <= 19; ++y)
    for (int x = 21; x <= 29; ++x) EXPECT_EQ(pc98::getpixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(pc98::getpixel(5, 5), 0);
}

TEST_F(Fill, FloodFillOfAnOpenPageCoversItAll) {
  pc98::setfillstyle(pc98::SOLID_FILL, 8);
  pc98::floodfill(320, 200, 15);
  EXPECT_EQ(bgi_test::count_lit(), static_cast<size_t>(pc98::SCREEN_W * pc98::SCREEN_H));
}

TEST_F(Fill, FramedBandsAreFilledOnlyUpToTheLineColour) {
  // The picture frame: outer and inner rectangles joined by mitre lines make four bands.
  const int x = 20, y = 20, w = 60, h = 30, d = 5;
  pc98::setcolor(13);
  pc98::rectangle(x - d, y - d, x + w + d, y + h + d);
  pc98::rectangle(x, y, x + w, y + h);
  pc98::line(x, y, x - d, y - d);
  pc98::line(x + w, y, x + w + d, y - d);
  pc98::line(x, y + h, x - d, y + h + d);
  pc98::line(x + w, y + h, x + w + d, y + h + d);
  pc98::setfillstyle(pc98::SOLID_FILL, 4);
  pc98::floodfill(x + w + d / 2, y + h / 2, 13);  // the right band
  EXPECT_EQ(pc98::getpixel(x + w + 2, y + h / 2), 4);
  EXPECT_EQ(pc98::getpixel(x + w / 2, y + h + 2), 0);  // the bottom band is another region
  EXPECT_EQ(pc98::getpixel(x + w / 2, y + h / 2), 0);  // so is the inside
  EXPECT_EQ(pc98::getpixel(x + w + d + 1, y + h / 2), 0);
}

}  // namespace
