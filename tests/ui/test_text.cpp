// SPDX-License-Identifier: GPL-2.0-or-later
// The text-screen writer, the message lines and the input field.
#include <array>
#include <set>

#include "pc98/bios.h"
#include "pc98/sjis.h"
#include "support/params.h"
#include "ui/base.h"
#include "ui/kgi.h"
#include "ui/panel.h"
#include "ui_test.h"

namespace {

using Rgb = std::array<uint8_t, 3>;
const Rgb BLACK{0, 0, 0};
const Rgb WHITE{255, 255, 255};

class Text : public UiTest {
 protected:
  // Colours that show in text cell (col, r) of the composed frame.
  static std::set<Rgb> cell_colours(int col, int r) {
    std::vector<uint8_t> rgb(pc98::SCREEN_W * pc98::SCREEN_H * 3);
    pc98::compose(rgb.data(), true);
    std::set<Rgb> seen;
    for (int y = (r - 1) * 20; y < r * 20; ++y)
      for (int x = (col - 1) * 8; x < col * 8; ++x) {
        const uint8_t* p = &rgb[(y * pc98::SCREEN_W + x) * 3];
        seen.insert({p[0], p[1], p[2]});
      }
    return seen;
  }
  // A grey picture under the text, so that black and white text both show.
  void grey_picture() {
    ASSERT_GE(pc98::registerfarbgidriver(pc98::pc98_driver), 0);
    paint_page(9);
    KGI().gpal(9, 8, 8, 8);
  }
};

struct PadCase {
  const char* name;
  std::string text;  // UTF-8
  int width;
  std::string shown;  // row 3 over a row of 50 markers
};
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class Padding : public Text, public ::testing::WithParamInterface<PadCase> {};

TEST_P(Padding, WritesTheTextPaddedToItsWidthInBytes) {
  const PadCase& c = GetParam();
  mark_row(1, 3, 50);
  TView t;
  t.tgetc(7);
  t.tgetw(c.width);
  EXPECT_EQ(t.isw, 1);
  t.tsay(1, 3, pc98::sj(c.text.c_str()));
  EXPECT_EQ(row(3), c.shown);
}

std::string marks(int n) { return std::string(static_cast<size_t>(n), '#'); }

INSTANTIATE_TEST_SUITE_P(
    Tsay, Padding,
    ::testing::Values(PadCase{"TenUnderscoresInTen", "__________", 10, "__________" + marks(40)},
                      PadCase{"ThirtyNineBytesInForty", std::string(39, 'a'), 40,
                              std::string(39, 'a') + " " + marks(10)},
                      PadCase{"FullWidthTwentyBytesInTwenty", "日本史年表コヨミマス", 20,
                              "日本史年表コヨミマス" + marks(30)},
                      PadCase{"FullWidthEighteenBytesInTwenty", "日本史年表コヨミマ", 20,
                              "日本史年表コヨミマ  " + marks(30)},
                      PadCase{"HalfWidthKanaCountOneByteEach", "ﾓｰﾄﾞ", 6, "ﾓｰﾄﾞ  " + marks(44)},
                      PadCase{"WidthZeroWritesTheTextAlone", "abc", 0, "abc" + marks(47)},
                      PadCase{"LongerThanTheWidthIsWrittenWhole", "abcdefgh", 4,
                              "abcdefgh" + marks(42)}),
    test_support::CaseName());

TEST_F(Text, TsayCutsTextBeyondItsBufferWithoutSplittingACharacter) {
  mark_row(1, 3, 80);
  TView t;
  t.tgetc(7);
  t.tsay(1, 3, std::string(100, 'a').c_str());
  EXPECT_EQ(row(3), std::string(79, 'a') + "#");

  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "年";
  mark_row(1, 5, 80);
  t.tsay(1, 5, pc98::sj(wide.c_str()));
  std::string kept;
  for (int i = 0; i < 39; ++i) kept += "年";
  EXPECT_EQ(row(5), kept + "##");
}

struct BlankCase {
  int n;
  int blanks;
};
void PrintTo(const BlankCase& c, std::ostream* os) { *os << "width " << c.n; }

class Blanks : public Text, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(Blanks, TnclrBlanksAtLeastOneCell) {
  mark_row(1, 3, 50);
  TView().tnclr(5, 3, GetParam().n);
  const int b = GetParam().blanks;
  EXPECT_EQ(row(3), marks(4) + std::string(static_cast<size_t>(b), ' ') + marks(46 - b));
}

INSTANTIATE_TEST_SUITE_P(Tnclr, Blanks,
                         ::testing::Values(BlankCase{0, 1}, BlankCase{-3, 1}, BlankCase{1, 1},
                                           BlankCase{3, 3}, BlankCase{40, 40}),
                         [](const auto& p) { return "Width" + std::to_string(p.index); });

TEST_F(Text, AfterTnclrTheConsoleWritesInBlack) {
  grey_picture();
  TView().tnclr(5, 3, 0);
  pc98::con() << "W" << std::flush;
  std::set<Rgb> seen = cell_colours(6, 3);
  EXPECT_TRUE(seen.count(BLACK));
  EXPECT_FALSE(seen.count(WHITE));
}

TEST_F(Text, TcolWritesTheColourWithoutKeepingIt) {
  grey_picture();
  TView t;
  t.tgetc(7);
  t.tcol(0);
  EXPECT_EQ(t.col, 7);
  pc98::gotoxy(3, 4);
  pc98::con() << "W" << std::flush;
  EXPECT_FALSE(cell_colours(3, 4).count(WHITE));
  t.tsay(5, 4, "W");  // tsay writes col again
  EXPECT_TRUE(cell_colours(5, 4).count(WHITE));
}

TEST_F(Text, MesWinBlanksOneCellMoreThanItsBoxAndPadsTheTextInsideIt) {
  mark_row(1, 19, 79);
  MesWin().lin(24, 19, 41, 4, 13, 7, "abc");
  // The text field covers columns 25-64 and the blanking 25-65; the box columns 24-64.
  EXPECT_EQ(row(19), marks(24) + "abc" + std::string(38, ' ') + marks(14));
  EXPECT_EQ(pixel(184, 360), 4);
  EXPECT_EQ(pixel(512, 380), 4);
  EXPECT_EQ(pixel(300, 370), 13);
}

TEST_F(Text, MesFrmLineAndWindow) {
  paint_page(1);
  MesFrm f;
  f.lin(10, 5, 16, 14, 12, 13, 4, "jnenpyo.dat");
  // A box at (72, 80), 128 x 18, and its text one cell in.
  EXPECT_EQ(pixel(72, 80), 12);
  EXPECT_EQ(pixel(190, 90), 14);
  EXPECT_EQ(pixel(201, 90), 13);
  EXPECT_EQ(pixel(100, 99), 13);
  EXPECT_EQ(pixel(100, 100), 1);
  EXPECT_EQ(lines_starting(host.traced, "text "),
            std::vector<std::string>{R"(text 0 80 82 4 0 "jnenpyo.dat")"});

  f.win(10, 7, 40, 6, 9, 5, 13);
  // (72, 120), 320 x 118: the bottom edge stays inside the window's last row.
  EXPECT_EQ(pixel(72, 120), 5);
  EXPECT_EQ(pixel(200, 200), 9);
  EXPECT_EQ(pixel(393, 150), 13);
  EXPECT_EQ(pixel(200, 239), 13);
  EXPECT_EQ(pixel(200, 240), 1);
  EXPECT_EQ(pixel(394, 150), 1);
}

TEST_F(Text, CinboxDrawsTheFieldAndLeavesTheCursorOnItsStart) {
  grey_picture();
  pc98::input().key(pc98::K_A, 'a');
  Panel p;  // column 10, row 5
  p.cinbox(9);
  EXPECT_EQ(row(14), std::string(9, ' ') + "__________");
  EXPECT_EQ(pc98::wherex(), 10);
  EXPECT_EQ(pc98::wherey(), 14);
  EXPECT_EQ(NoWaitKey().get(), pc98::K_A);  // it reads no key itself
  pc98::con() << "W" << std::flush;         // in the reset colour
  EXPECT_TRUE(cell_colours(10, 14).count(WHITE));
  EXPECT_EQ(row(14), std::string(9, ' ') + "W_________");
}

}  // namespace
