// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel rules of the shapes the screens are built from.
#include "pc98/bgi.h"
#include "ui/g_spbook.h"
#include "ui/kgi.h"
#include "ui_test.h"

namespace {

struct Probe {
  int x, y, colour;
};

class Shapes : public UiTest {
 protected:
  static void expect_probes(const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
      EXPECT_EQ(pixel(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
  // Whether colour c appears in the inclusive rectangle.
  static bool has_colour(int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (pixel(x, y) == c) return true;
    return false;
  }
};

constexpr int PICTURE = 7;

// box(100, 100, 50, 30, fill, 4, 13) over a picture: edges by rule, the inside filled or kept.
class BoxFill : public Shapes, public ::testing::WithParamInterface<int> {};

TEST_P(BoxFill, EdgesAndInside) {
  const int fill = GetParam();
  const int inside = fill != 0 ? fill : PICTURE;
  paint_page(PICTURE);
  KGIbit().box(100, 100, 50, 30, fill, 4, 13);
  expect_probes({
      {100, 100, 4},       {101, 101, 4},      {149, 100, 4},
      {149, 101, 4},                                            // light top, two rows
      {100, 129, 4},       {101, 129, 4},                       // light left, two columns
      {150, 100, 13},      {151, 100, 13},     {151, 130, 13},  // dark right wins the corner
      {100, 130, 13},      {100, 131, 13},     {150, 131, 13},  // dark bottom, one beyond
      {151, 131, PICTURE},                                      // the far corner is not drawn
      {102, 102, inside},  {149, 129, inside}, {125, 115, inside},
      {99, 110, PICTURE},  {110, 99, PICTURE}, {152, 110, PICTURE},
      {110, 132, PICTURE},
  });
}

INSTANTIATE_TEST_SUITE_P(FillZeroKeepsThePicture, BoxFill, ::testing::Values(0, 9));

TEST_F(Shapes, BoxHasExactEdges) {
  KGIbit().box(2, 2, 6, 4, 5, 7, 1);
  std::vector<std::string> want = {
      "...........", "...........", "..77777711.", "..77777711.", "..77555511.",
      "..77555511.", "..11111111.", "..1111111..", "...........",
  };
  EXPECT_EQ(test_support::art(0, 0, 10, 8), want);
}

TEST_F(Shapes, BoxWithLightEqualToDarkIsAFrameOffsetRightAndBelow) {
  paint_page(PICTURE);
  KGIbit().box(100, 100, 50, 30, 0, 5, 5);
  // Left and top strokes on the rectangle's first two pixels, right and bottom on its last
  // pixel and one beyond.
  for (int x : {100, 101, 150, 151}) EXPECT_EQ(pixel(x, 115), 5) << x;
  for (int x : {99, 102, 149, 152}) EXPECT_EQ(pixel(x, 115), PICTURE) << x;
  for (int y : {100, 101, 130, 131}) EXPECT_EQ(pixel(125, y), 5) << y;
  for (int y : {99, 102, 129, 132}) EXPECT_EQ(pixel(125, y), PICTURE) << y;
}

TEST_F(Shapes, SboxShadowIsATenthOfTheWidthOutAndStartsHalfOfItIn) {
  KGIbit().sbox(100, 100, 70, 50, 9, 4, 13);
  // The box covers (100, 100)-(171, 151); the dotted shadow in colour 13 spans (103, 103)-(177,
  // 157).
  EXPECT_TRUE(has_colour(177, 103, 177, 157, 13));
  EXPECT_FALSE(has_colour(178, 95, 185, 165, 13));
  EXPECT_TRUE(has_colour(103, 157, 177, 157, 13));
  EXPECT_FALSE(has_colour(95, 158, 185, 165, 13));
  EXPECT_TRUE(has_colour(103, 152, 105, 157, 13));  // below the box, from 3 in
  EXPECT_FALSE(has_colour(95, 152, 102, 157, 13));
  EXPECT_TRUE(has_colour(172, 103, 177, 105, 13));  // right of the box, from 3 down
  EXPECT_FALSE(has_colour(172, 95, 177, 102, 13));
  EXPECT_EQ(pixel(100, 100), 4);
  EXPECT_EQ(pixel(135, 125), 9);
}

TEST_F(Shapes, ShadowIsDottedNotSolid) {
  KGIbit().shadow(100, 100, 70, 50, 10, 13);
  int on = 0, off = 0;
  for (int y = 105; y <= 160; ++y)
    for (int x = 105; x <= 180; ++x) (pixel(x, y) == 13 ? on : off)++;
  EXPECT_GT(on, 0);
  EXPECT_GT(off, 0);
}

TEST_F(Shapes, GakubutiBandsStopAtACrossingLineOfTheLineColour) {
  paint_page(PICTURE);
  pc98::setcolor(13);
  pc98::line(250, 85, 250, 105);  // crosses the top band
  KGIbit().gakubuti(100, 100, 200, 100, 10, 13, 0, 4, 5);
  expect_probes({
      {200, 95, 4},        {249, 95, 4},        {120, 92, 4},  // top band, light, to the line
      {251, 95, PICTURE},  {285, 95, PICTURE},                 // beyond it the band stays unfilled
      {95, 150, 4},                                            // left band, light
      {305, 150, 5},       {200, 205, 5},                      // right and bottom bands, dark
      {200, 150, PICTURE}, {250, 103, 13},                     // fill 0: the inside is untouched
      {90, 150, 13},       {310, 150, 13},      {200, 90, 13}, {200, 210, 13},  // outline
      {100, 150, 13},      {300, 150, 13},                                      // inner rectangle
      {95, 95, 13},        {305, 95, 13},       {95, 205, 13}, {305, 205, 13},  // mitres
      {89, 150, PICTURE},  {200, 211, PICTURE},
  });
}

TEST_F(Shapes, GakubutiOfTheMenuFrameFillsToThePageEdges) {
  KGIbit().gakubuti(5, 5, 630, 390, 5, 13, 8, 4, 4);
  expect_probes({
      {320, 200, 8},
      {6, 6, 8},  // the inside in the fill
      {2, 200, 4},
      {320, 2, 4},  // left and top bands
      {637, 200, 4},
      {639, 200, 4},  // the outline lies off the page at the right
      {320, 397, 4},
      {320, 399, 4},  // and at the bottom
      {0, 200, 13},
      {320, 0, 13},
      {5, 200, 13},
      {635, 200, 13},
  });
}

TEST_F(Shapes, MenuButtonIsClosedFilledAndLeavesThinLines) {
  paint_page(8);
  KGIbit b;
  b.shadow(540, 20, 80, 16, 10, 13);
  b.rbox(540, 20, 80, 16, 5, 1, 2);
  b.rboxhilight(540, 20, 80, 16, 5, 3);
  b.rboxdarkpart(540, 20, 80, 16, 5, 1);
  expect_probes({
      {580, 28, 2}, {545, 22, 2}, {615, 34, 2},  // filled inside the outline
      {536, 28, 3}, {535, 28, 3}, {537, 28, 3},  // thick highlight on the left side
      {580, 15, 3}, {580, 14, 3}, {580, 16, 3},  // and on the top
      {625, 28, 1}, {624, 28, 1}, {626, 28, 1},  // thick dark part on the right
      {580, 41, 1}, {580, 40, 1}, {580, 42, 1},  // and at the bottom
      {534, 28, 8}, {530, 28, 8}, {580, 12, 8},  // the fill did not leak
      {535, 15, 8},                              // the corner is rounded off
  });
  pc98::setcolor(7);
  pc98::line(0, 300, 100, 300);
  EXPECT_EQ(pixel(50, 300), 7);
  EXPECT_EQ(pixel(50, 299), 8);
  EXPECT_EQ(pixel(50, 301), 8);
}

// tbox on text cells: column 24, row 19, 41 cells by 1 row is pixels 184-512 by 360-380.
class Tbox : public Shapes, public ::testing::WithParamInterface<int> {};

TEST_P(Tbox, CoversItsCellsAndIsAlwaysFilled) {
  const int fill = GetParam();
  paint_page(PICTURE);
  KGIbit().tbox(24, 19, 41, 1, 4, fill);
  expect_probes({
      {184, 360, 4},
      {512, 380, 4},
      {184, 370, 4},
      {512, 370, 4},
      {300, 360, 4},
      {300, 380, 4},
      {300, 370, fill},
      {185, 361, fill},
      {511, 379, fill},
      {183, 370, PICTURE},
      {513, 370, PICTURE},
      {300, 359, PICTURE},
      {300, 381, PICTURE},
  });
}

INSTANTIATE_TEST_SUITE_P(EvenFillZero, Tbox, ::testing::Values(13, 0));

TEST_F(Shapes, SeigaihaTilesTheWholePage) {
  pc98::cleardevice();
  pc98::setfillstyle(pc98::SOLID_FILL, 9);
  pc98::bar(300, 200, 310, 210);  // painted over like everything else
  Moyou m;
  m.seigaiha(4);
  EXPECT_EQ(m.image, nullptr);
  int lit = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      int p = pixel(x, y);
      ASSERT_TRUE(p == 0 || p == 4) << "(" << x << ", " << y << ") is " << p;
      lit += p == 4;
    }
  EXPECT_GT(lit, 640 * 400 / 20);
  for (int y = 0; y < 400; ++y)
    for (int k = 0; k <= 12; ++k) ASSERT_EQ(pixel(627 + k, y), pixel(k, y)) << k << ", " << y;
  for (int k = 0; k <= 15; ++k)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, 384 + k), pixel(x, k)) << x << ", " << k;
  for (int y = 0; y + 24 < 400; ++y)
    for (int x = 0; x + 33 < 627; ++x) {
      ASSERT_EQ(pixel(x + 33, y), pixel(x, y)) << x << ", " << y;
      ASSERT_EQ(pixel(x, y + 24), pixel(x, y)) << x << ", " << y;
    }
}

}  // namespace
