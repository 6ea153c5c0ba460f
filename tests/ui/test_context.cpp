// SPDX-License-Identifier: GPL-2.0-or-later
// Pages, palette and graphics text of the graphics context.
#include <cstring>

#include "pc98/sjis.h"
#include "support/params.h"
#include "ui/kgi.h"
#include "ui/panel.h"
#include "ui_test.h"

namespace {

using Context = UiTest;

struct PageCase {
  const char* name;
  void (KGI::*select)();
  int visual, active;
};
// GoogleTest finds this by argument-dependent lookup when it reports a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class Pages : public UiTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Pages, ShownAndDrawnPage) {
  const PageCase& c = GetParam();
  KGI g;
  (g.*c.select)();
  EXPECT_EQ(pc98::video::visual_page(), c.visual);
  pc98::putpixel(5, 5, 3);
  EXPECT_EQ(pixel(5, 5, c.active), 3);
  // There are two pages, so 1 - active is the other one; a draw that reached both would pass the
  // check above and fail here.
  EXPECT_EQ(pixel(5, 5, 1 - c.active), 0);
}

// screen_2 is the case that tells the two page numbers apart: it shows page 0 while drawing goes
// to page 1.
INSTANTIATE_TEST_SUITE_P(Screens, Pages,
                         ::testing::Values(PageCase{"screen_0", &KGI::screen_0, 0, 0},
                                           PageCase{"screen_1", &KGI::screen_1, 1, 1},
                                           PageCase{"screen_2", &KGI::screen_2, 0, 1}),
                         test_support::CaseName());

TEST_F(Context, GpalSetsLevelsOfOneEntryAndGpaldarkAllOfThem) {
  KGI g;
  // Levels up to 15 come back as bytes scaled by 17, so 15 reads 255 and 8 reads 136.
  g.gpal(3, 15, 0, 8);
  uint8_t rgb[16][3];
  pc98::video::palette_rgb(rgb);
  EXPECT_EQ(rgb[3][0], 255);
  EXPECT_EQ(rgb[3][1], 0);
  EXPECT_EQ(rgb[3][2], 136);

  uint8_t before[16][3];
  pc98::video::palette_rgb(before);
  g.gpal(16, 15, 15, 15);  // no such entry: nothing changes
  g.gpal(-1, 15, 15, 15);
  pc98::video::palette_rgb(rgb);
  EXPECT_EQ(0, std::memcmp(before, rgb, sizeof rgb));

  g.gpaldark();
  pc98::video::palette_rgb(rgb);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[i][c], 0) << i;
}

TEST_F(Context, GsaySetsTheStyleEachTime) {
  KGI g;
  g.gsay(7, 560, 340, 10, "Mirol");
  g.gsay(0, 38, 25, 10, pc98::sj("コヨミマスター"));
  g.gsay(1, 200, 100, 6, "1185");
  // The one-argument gsay takes its position, colour and style from these four setters, so nothing
  // of the 200, 100, 6 and 1 passed just above may carry over.
  g.ggetx(22);
  g.ggety(61);
  g.ggetc(4);
  g.ggetfont(0);
  g.gsay(pc98::sj("縄文"));
  EXPECT_EQ(lines_starting(host.traced, "text "), (std::vector<std::string>{
                                                      R"(text 0 560 340 10 7 "Mirol")",
                                                      R"(text 0 38 25 10 0 "コヨミマスター")",
                                                      R"(text 0 200 100 6 1 "1185")",
                                                      R"(text 0 22 61 4 0 "縄文")",
                                                  }));
}

TEST_F(Context, MsayYPlacesLinesByRow) {
  Panel p;
  p.msay_y(5, "a");  // the constructor's pitch is 0: every line at (x, y)
  p.x = 540;
  p.y = 20;
  p.dy = 40;
  p.col = 4;
  p.msay_y(0, "b");
  // Row 7 lands at y 20 + 7 * 40 = 300, while row 0 stays at p.y itself.
  p.msay_y(7, "c");
  EXPECT_EQ(lines_starting(host.traced, "text "),
            (std::vector<std::string>{R"(text 0 10 5 8 0 "a")", R"(text 0 540 20 4 0 "b")",
                                      R"(text 0 540 300 4 0 "c")"}));
}

TEST_F(Context, GendClearsBothPagesTheTextAndClosesGraphics) {
  KGI g;
  g.screen_1();
  paint_page(5);
  g.screen_0();
  paint_page(6);
  // Row 3 needs text beforehand, or the empty-row check after gend would prove nothing.
  mark_row(1, 3, 10);
  g.gend();
  // ASSERT stops at the first leftover pixel, where EXPECT could report a failure for each pixel
  // of both pages.
  for (int page = 0; page < 2; ++page)
    for (int i = 0; i < pc98::SCREEN_W * pc98::SCREEN_H; ++i)
      ASSERT_EQ(pc98::video::page_pixels(page)[i], 0) << page;
  uint8_t rgb[16][3];
  pc98::video::palette_rgb(rgb);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rgb[i][0] + rgb[i][1] + rgb[i][2], 0) << i;
  EXPECT_EQ(row(3), "");
  EXPECT_FALSE(pc98::display_open());
}

}  // namespace
