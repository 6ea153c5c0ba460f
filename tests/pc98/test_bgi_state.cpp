// Opening graphics, pages, palette and what counts as a change of what is shown.
#include <functional>

#include "pc98/bgi_fixture.h"

namespace {

using namespace pc98;
using bgi_test::lit;
using bgi_test::pixel;
using State = bgi_test::Graphics;

TEST(GraphicsStart, FailsWithoutADisplayAndOpensNothing) {
  test_support::FakeHost host;
  host.display = false;
  boot(&host);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(graphresult(), grOk);  // reading resets it
  EXPECT_FALSE(display_open());
  closegraph();  // the failure path still closes graphics
  EXPECT_FALSE(display_open());
}

TEST_F(State, InitgraphGivesTheDefaults) {
  EXPECT_TRUE(display_open());
  EXPECT_EQ(video::visual_page(), 0);
  EXPECT_EQ(getcolor(), 15);
  palettetype pal{};
  getpalette(&pal);
  EXPECT_EQ(pal.size, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pal.colors[i], i);
  bar(0, 0, 0, 0);  // solid fill in colour 15
  EXPECT_EQ(getpixel(0, 0), 15);
  line(0, 2, 5, 2);  // thickness 1
  EXPECT_EQ(getpixel(3, 1), 0);
  EXPECT_EQ(getpixel(3, 3), 0);
  closegraph();
  EXPECT_FALSE(display_open());
}

TEST_F(State, ResetReturnsToTheStateBeforeInitgraph) {
  setactivepage(1);
  setvisualpage(1);
  setcolor(3);
  putpixel(1, 1, 3);
  setrgbpalette(0, 15, 15, 15);
  boot(&host);
  EXPECT_FALSE(display_open());
  EXPECT_EQ(video::visual_page(), 0);
  EXPECT_EQ(pixel(1, 1, 1), 0);
  uint8_t rgb[16][3];
  video::palette_rgb(rgb);
  EXPECT_EQ(rgb[0][0], 0);
  EXPECT_EQ(getcolor(), 15);
}

TEST_F(State, VisibleAndActivePagesAreChosenApart) {
  setvisualpage(0);
  setactivepage(1);
  putpixel(5, 5, 7);
  EXPECT_EQ(pixel(5, 5, 1), 7);
  EXPECT_EQ(pixel(5, 5, 0), 0);
  EXPECT_EQ(getpixel(5, 5), 7);  // reads the active page
  cleardevice();                 // clears only the active page
  setactivepage(0);
  putpixel(6, 6, 2);
  setactivepage(1);
  cleardevice();
  EXPECT_EQ(pixel(6, 6, 0), 2);
  setvisualpage(1);
  EXPECT_EQ(video::visual_page(), 1);
  setvisualpage(2);  // no such page
  setactivepage(-1);
  EXPECT_EQ(video::visual_page(), 1);
  putpixel(7, 7, 4);
  EXPECT_EQ(pixel(7, 7, 1), 4);
}

TEST_F(State, PaletteLevelsAreClampedAndOutOfRangeEntriesIgnored) {
  uint8_t before[16][3], rgb[16][3];
  video::palette_rgb(before);
  setrgbpalette(3, 20, -5, 7);
  setrgbpalette(16, 1, 1, 1);
  setrgbpalette(-1, 1, 1, 1);
  video::palette_rgb(rgb);
  EXPECT_EQ(rgb[3][0], 255);
  EXPECT_EQ(rgb[3][1], 0);
  EXPECT_EQ(rgb[3][2], 7 * 17);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[i][c], i == 3 ? rgb[3][c] : before[i][c]) << i;
}

TEST_F(State, PaletteChangeRecoloursTheShownFrame) {
  setfillstyle(SOLID_FILL, 5);
  bar(10, 10, 20, 20);
  setrgbpalette(5, 1, 2, 3);
  present_now();
  auto at = [&](int x, int y, int c) { return host.last_frame[(y * SCREEN_W + x) * 3 + c]; };
  EXPECT_EQ(at(15, 15, 0), 17);
  EXPECT_EQ(at(15, 15, 1), 34);
  EXPECT_EQ(at(15, 15, 2), 51);
  setrgbpalette(5, 15, 0, 0);
  present_now();
  EXPECT_EQ(at(15, 15, 0), 255);
  EXPECT_EQ(at(15, 15, 1), 0);
  setrgbpalette(5, 1, 2, 3);  // and back
  present_now();
  EXPECT_EQ(at(15, 15, 0), 17);
}

TEST_F(State, OnlyARealChangeOfWhatIsShownAsksForAFrame) {
  // Start from a shown page with a little on it.
  setfillstyle(SOLID_FILL, 4);
  bar(0, 0, 9, 9);
  setrgbpalette(4, 1, 2, 3);
  present_now();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool shown;
  };
  const Case cases[] = {
      {"same pixel again", [] { putpixel(0, 0, 4); }, false},
      {"new pixel value", [] { putpixel(20, 20, 5); }, true},
      {"pixel off the page", [] { putpixel(-1, 0, 5); }, false},
      {"same bar again", [] { bar(0, 0, 9, 9); }, false},
      {"same line again", [] { setcolor(4); line(0, 5, 9, 5); }, false},
      {"same palette levels", [] { setrgbpalette(4, 1, 2, 3); }, false},
      {"levels clamped to the same", [] { setrgbpalette(4, 1, 2, 3); setrgbpalette(15, 15, 15, 99); }, false},
      {"new palette levels", [] { setrgbpalette(4, 3, 2, 1); }, true},
      {"same visible page", [] { setvisualpage(0); }, false},
      {"drawing on the hidden page", [] { setactivepage(1); bar(0, 0, 50, 50); floodfill(100, 100, 4); }, false},
      {"showing the other page", [] { setvisualpage(1); }, true},
      {"same flood fill again", [] { floodfill(100, 100, 4); }, false},
      {"clearing the hidden page", [] { setactivepage(0); cleardevice(); }, false},
      {"clearing the shown page", [] { setactivepage(1); cleardevice(); }, true},
      {"clearing it again", [] { cleardevice(); }, false},
      {"text on the shown page", [] { setcolor(4); outtextxy(0, 0, "A"); }, true},
      {"the same text again", [] { outtextxy(0, 0, "A"); }, false},
  };
  for (const Case& c : cases) {
    int before = host.presents;
    c.act();
    present_now();
    EXPECT_EQ(host.presents > before, c.shown) << c.what;
  }
}

}  // namespace
