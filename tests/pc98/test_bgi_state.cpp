// SPDX-License-Identifier: GPL-2.0-or-later
// Opening graphics, pages, palette and what counts as a change of what is shown.
#include <functional>

#include "pc98/bgi_fixture.h"

namespace {

using bgi_test::lit;
using bgi_test::pixel;
using State = bgi_test::Graphics;

// This is a plain TEST with its own host, because the State fixture begins with graphics already
// open and the display has to be absent before initgraph runs.
TEST(GraphicsStart, FailsWithoutADisplayAndOpensNothing) {
  test_support::FakeHost host;
  host.display = false;
  boot(&host);
  int driver = pc98::DETECT, mode = 0;
  pc98::initgraph(&driver, &mode, "");
  EXPECT_EQ(pc98::graphresult(), pc98::grNotDetected);
  EXPECT_EQ(pc98::graphresult(), pc98::grOk);  // reading resets it
  EXPECT_FALSE(pc98::display_open());
  pc98::closegraph();  // the failure path still closes graphics
  EXPECT_FALSE(pc98::display_open());
}

TEST_F(State, InitgraphGivesTheDefaults) {
  EXPECT_TRUE(pc98::display_open());
  EXPECT_EQ(pc98::video::visual_page(), 0);
  EXPECT_EQ(pc98::getcolor(), 15);
  pc98::palettetype pal{};
  pc98::getpalette(&pal);
  EXPECT_EQ(pal.size, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pal.colors[i], i);
  pc98::bar(0, 0, 0, 0);  // solid fill in colour 15
  EXPECT_EQ(pc98::getpixel(0, 0), 15);
  pc98::line(0, 2, 5, 2);  // thickness 1
  // Rows 1 and 3 are the neighbours of the line on row 2; a thicker line would reach them.
  EXPECT_EQ(pc98::getpixel(3, 1), 0);
  EXPECT_EQ(pc98::getpixel(3, 3), 0);
  pc98::closegraph();
  EXPECT_FALSE(pc98::display_open());
}

TEST_F(State, ResetReturnsToTheStateBeforeInitgraph) {
  pc98::setactivepage(1);
  pc98::setvisualpage(1);
  pc98::setcolor(3);
  pc98::putpixel(1, 1, 3);
  pc98::setrgbpalette(0, 15, 15, 15);
  // Pages, colour, a pixel and a palette entry were all moved off their defaults first, so
  // anything that survived boot would fail a check below.
  boot(&host);
  EXPECT_FALSE(pc98::display_open());
  EXPECT_EQ(pc98::video::visual_page(), 0);
  EXPECT_EQ(pixel(1, 1, 1), 0);
  uint8_t rgb[16][3];
  pc98::video::palette_rgb(rgb);
  // Entry 0 had been raised to level 15, which reads back as 255, so 0 shows that the default
  // palette is back.
  EXPECT_EQ(rgb[0][0], 0);
  EXPECT_EQ(pc98::getcolor(), 15);
}

TEST_F(State, VisibleAndActivePagesAreChosenApart) {
  pc98::setvisualpage(0);
  pc98::setactivepage(1);
  pc98::putpixel(5, 5, 7);
  EXPECT_EQ(pixel(5, 5, 1), 7);
  EXPECT_EQ(pixel(5, 5, 0), 0);
  EXPECT_EQ(pc98::getpixel(5, 5), 7);  // reads the active page
  pc98::cleardevice();                 // clears only the active page
  // Page 0 gets a pixel and then page 1 is cleared; the pixel must survive, although page 0 is the
  // visible one.
  pc98::setactivepage(0);
  pc98::putpixel(6, 6, 2);
  pc98::setactivepage(1);
  pc98::cleardevice();
  EXPECT_EQ(pixel(6, 6, 0), 2);
  pc98::setvisualpage(1);
  EXPECT_EQ(pc98::video::visual_page(), 1);
  pc98::setvisualpage(2);  // no such page
  pc98::setactivepage(-1);
  EXPECT_EQ(pc98::video::visual_page(), 1);
  // Both refused page numbers leave the earlier choice in force, so this pixel still lands on page
  // 1.
  pc98::putpixel(7, 7, 4);
  EXPECT_EQ(pixel(7, 7, 1), 4);
}

TEST_F(State, PaletteLevelsAreClampedAndOutOfRangeEntriesIgnored) {
  uint8_t before[16][3], rgb[16][3];
  pc98::video::palette_rgb(before);
  pc98::setrgbpalette(3, 20, -5, 7);
  pc98::setrgbpalette(16, 1, 1, 1);
  pc98::setrgbpalette(-1, 1, 1, 1);
  pc98::video::palette_rgb(rgb);
  EXPECT_EQ(rgb[3][0], 255);
  EXPECT_EQ(rgb[3][1], 0);
  // Levels run from 0 to 15 and are scaled by 17 to bytes: 7 gives 119 and 15 gives 255. Above, 20
  // is clamped to 15 and -5 to 0.
  EXPECT_EQ(rgb[3][2], 7 * 17);
  // Entry 3 is compared with itself here, so the loop really checks the other fifteen; the writes
  // to 16 and -1 must not have wrapped round onto any of them.
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[i][c], i == 3 ? rgb[3][c] : before[i][c]) << i;
}

TEST_F(State, PaletteChangeRecoloursTheShownFrame) {
  pc98::setfillstyle(pc98::SOLID_FILL, 5);
  pc98::bar(10, 10, 20, 20);
  // Nothing is drawn again after this. The page holds colour number 5, and the new levels must
  // reach the frame through the palette alone.
  pc98::setrgbpalette(5, 1, 2, 3);
  pc98::present_now();
  // The frame is three bytes per pixel, row after row. The lambda holds a reference to the host,
  // so each call reads the latest frame.
  auto at = [&](int x, int y, int c) { return host.last_frame[(y * pc98::SCREEN_W + x) * 3 + c]; };
  EXPECT_EQ(at(15, 15, 0), 17);
  EXPECT_EQ(at(15, 15, 1), 34);
  EXPECT_EQ(at(15, 15, 2), 51);
  pc98::setrgbpalette(5, 15, 0, 0);
  pc98::present_now();
  EXPECT_EQ(at(15, 15, 0), 255);
  EXPECT_EQ(at(15, 15, 1), 0);
  pc98::setrgbpalette(5, 1, 2, 3);  // and back
  pc98::present_now();
  EXPECT_EQ(at(15, 15, 0), 17);
}

TEST_F(State, OnlyARealChangeOfWhatIsShownAsksForAFrame) {
  // Start from a shown page with a little on it.
  pc98::setfillstyle(pc98::SOLID_FILL, 4);
  pc98::bar(0, 0, 9, 9);
  pc98::setrgbpalette(4, 1, 2, 3);
  // Presenting here uses up the changes made by the setup, so they are not counted against the
  // first case.
  pc98::present_now();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool shown;
  };
  // The cases run in this order on shared state, and each relies on what the ones before it left
  // behind. Moving or removing one can change the right answer for those after it.
  const Case cases[] = {
      {"same pixel again", [] { pc98::putpixel(0, 0, 4); }, false},
      {"new pixel value", [] { pc98::putpixel(20, 20, 5); }, true},
      {"pixel off the page", [] { pc98::putpixel(-1, 0, 5); }, false},
      {"same bar again", [] { pc98::bar(0, 0, 9, 9); }, false},
      {"same line again",
       [] {
         // The line lies inside the bar, which is already colour 4, so no pixel changes.
         pc98::setcolor(4);
         pc98::line(0, 5, 9, 5);
       },
       false},
      {"same palette levels", [] { pc98::setrgbpalette(4, 1, 2, 3); }, false},
      {"levels clamped to the same",
       [] {
         pc98::setrgbpalette(4, 1, 2, 3);
         // Entry 15 is expected to hold 15, 15, 15 already, and 99 is clamped to 15, so nothing
         // changes.
         pc98::setrgbpalette(15, 15, 15, 99);
       },
       false},
      {"new palette levels", [] { pc98::setrgbpalette(4, 3, 2, 1); }, true},
      {"same visible page", [] { pc98::setvisualpage(0); }, false},
      {"drawing on the hidden page",
       [] {
         pc98::setactivepage(1);
         pc98::bar(0, 0, 50, 50);
         // The fill colour is still 4. The bar covers one corner and the flood covers the rest, so
         // page 1 ends up wholly in colour 4. When the same fill is repeated later, its seed
         // already has the border colour and it does nothing.
         pc98::floodfill(100, 100, 4);
       },
       false},
      {"showing the other page", [] { pc98::setvisualpage(1); }, true},
      {"same flood fill again", [] { pc98::floodfill(100, 100, 4); }, false},
      {"clearing the hidden page",
       [] {
         pc98::setactivepage(0);
         pc98::cleardevice();
       },
       false},
      {"clearing the shown page",
       [] {
         pc98::setactivepage(1);
         pc98::cleardevice();
       },
       true},
      {"clearing it again", [] { pc98::cleardevice(); }, false},
      {"text on the shown page",
       [] {
         pc98::setcolor(4);
         pc98::outtextxy(0, 0, "A");
       },
       true},
      {"the same text again", [] { pc98::outtextxy(0, 0, "A"); }, false},
  };
  for (const Case& c : cases) {
    int before = host.presents;
    c.act();
    // Each case presents its own change, so none is left pending for the next one.
    pc98::present_now();
    // The check is whether any frame was presented, not how many.
    EXPECT_EQ(host.presents > before, c.shown) << c.what;
  }
}

}  // namespace
