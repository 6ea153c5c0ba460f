// SPDX-License-Identifier: GPL-2.0-or-later
// Text on the graphics page: the Shift-JIS bitmap font, the script font and the trace.
#include <climits>

#include "pc98/bgi_fixture.h"
#include "pc98/font.h"
#include "pc98/sjis.h"

namespace {

using bgi_test::bounds;
using bgi_test::lit;
using bgi_test::Point;
using Text = bgi_test::Graphics;

// Where a glyph's dots land when drawn with its top-left at (x, y).
std::set<Point> glyph_dots(unsigned code, int x, int y, int size = 1) {
  // Builds the expected dots straight from the font data, without the drawing code, so the tests
  // can compare the two.
  pc98::font::Glyph g{};
  // This has to be EXPECT: the ASSERT macros return without a value, which a function returning a
  // set cannot do.
  EXPECT_TRUE(pc98::font::glyph(code, g)) << std::hex << code;
  std::set<Point> out;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < g.width; ++c)
      if (g.rows[r] & (0x8000 >> c))
        for (int j = 0; j < size; ++j)
          for (int i = 0; i < size; ++i) out.insert({x + c * size + i, y + r * size + j});
  return out;
}

TEST_F(Text, WidthsOfHalfAndFullWidthCharacters) {
  struct Case {
    const char* text;  // Shift-JIS
    int size, width;
  };
  // A half-width place is 8 dots and a full-width one 16, times the size. The long string has 3
  // spaces and 8 full-width characters, 3 + 16 = 19 places.
  const Case cases[] = {
      {"", 1, 0},
      {"A", 1, 8},
      {pc98::sj("あ"), 1, 16},
      {pc98::sj("表"), 1, 16},  // its trail byte is 0x5C
      {pc98::sj("表示"), 1, 32},
      {pc98::sj("ｱｲ"), 1, 16},
      {pc98::sj("A表ｱ★"), 1, 48},
      {pc98::sj("  所定のファイルが "), 1, 8 * 19},
      {"A\x81", 1, 16},  // a lead byte with nothing after it counts as one half-width place
      {pc98::sj("A表"), 2, 48},
  };
  for (const Case& c : cases) {
    pc98::settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, c.size);
    EXPECT_EQ(pc98::textwidth(c.text), c.width) << pc98::to_utf8(c.text) << " size " << c.size;
    // The height does not depend on the text; even the empty string gives 16 dots at size 1.
    EXPECT_EQ(pc98::textheight(c.text), 16 * c.size);
  }
}

TEST_F(Text, TrailByte5CIsPartOfOneFullWidthCharacter) {
  const char* hyo = pc98::sj("表");
  // Checks the premise of the test: the second byte is the code of a backslash, so code that took
  // bytes one at a time would see a separate character here.
  ASSERT_EQ(static_cast<unsigned char>(hyo[1]), 0x5C);
  pc98::setcolor(15);
  pc98::outtextxy(0, 0, pc98::sj("表示"));
  auto both = lit();
  std::set<Point> want = glyph_dots(0x955C, 0, 0);
  // The two bytes are joined with the lead byte on top. The casts matter because char may be
  // signed, and a byte above 0x7F would otherwise be sign-extended and spoil the code.
  auto ji = glyph_dots(static_cast<unsigned char>(pc98::sj("示")[0]) << 8 |
                           static_cast<unsigned char>(pc98::sj("示")[1]),
                       16, 0);
  want.insert(ji.begin(), ji.end());
  EXPECT_EQ(both, want);
  EXPECT_EQ(host.traced.back(), "text 0 0 0 15 0 \"表示\"");
}

TEST_F(Text, FullWidthStarFillsItsSixteenDotSlot) {
  pc98::font::Glyph star{};
  ASSERT_TRUE(pc98::font::glyph(0x819A, star));  // ★
  EXPECT_EQ(star.width, 16);
  pc98::setcolor(15);
  pc98::outtextxy(100, 50, pc98::sj("★A"));
  std::set<Point> want = glyph_dots(0x819A, 100, 50);
  // The next character starts at 100 + 16 = 116, although the star's ink is 13 dots wide.
  auto a = glyph_dots('A', 116, 50);
  want.insert(a.begin(), a.end());
  EXPECT_EQ(lit(), want);
  auto ink = bounds(glyph_dots(0x819A, 100, 50));
  EXPECT_EQ(ink.right - ink.left + 1, 13);
}

TEST_F(Text, HalfWidthKatakanaAreHalfWidthGlyphs) {
  pc98::font::Glyph ka{};
  // A half-width katakana is a single byte, looked up by its own value with no lead byte, so the A
  // after it starts at x = 8.
  ASSERT_TRUE(pc98::font::glyph(0xB1, ka));  // ｱ
  EXPECT_EQ(ka.width, 8);
  pc98::setcolor(15);
  pc98::outtextxy(0, 0, pc98::sj("ｱA"));
  std::set<Point> want = glyph_dots(0xB1, 0, 0);
  auto a = glyph_dots('A', 8, 0);
  want.insert(a.begin(), a.end());
  EXPECT_EQ(lit(), want);
}

TEST_F(Text, CharacterWithoutAGlyphAdvancesAndDrawsNothing) {
  pc98::setcolor(15);
  // The literal is in two pieces because A is a hexadecimal digit: written in one, the escape
  // would run on and read as \x7FA.
  pc98::outtextxy(0, 0,
                  "A\x81\x7F"
                  "A");  // 0x817F is no character
  std::set<Point> want = glyph_dots('A', 0, 0);
  // The first A takes 8 dots and the pair without a glyph still takes 16, so the second A starts
  // at 24.
  auto a = glyph_dots('A', 24, 0);
  want.insert(a.begin(), a.end());
  EXPECT_EQ(lit(), want);
}

TEST_F(Text, OnlyLitDotsAreDrawnInTheCurrentColour) {
  pc98::setfillstyle(pc98::SOLID_FILL, 3);
  pc98::bar(0, 0, 30, 30);
  pc98::setcolor(10);
  pc98::outtextxy(4, 4, "A");
  auto dots = glyph_dots('A', 4, 4);
  // The loop covers the whole bar, so the gaps between the dots are checked too: they must keep
  // the bar's colour 3.
  for (int y = 0; y <= 30; ++y)
    for (int x = 0; x <= 30; ++x)
      EXPECT_EQ(pc98::getpixel(x, y), dots.count({x, y}) ? 10 : 3) << x << "," << y;
}

TEST_F(Text, SizeTwoDrawsEachDotAsASquare) {
  pc98::settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, 2);
  pc98::setcolor(15);
  pc98::outtextxy(10, 10, pc98::sj("A表"));
  std::set<Point> want = glyph_dots('A', 10, 10, 2);
  // At size 2 the A takes 16 dots, so the kanji starts at 10 + 16 = 26.
  auto hyo = glyph_dots(0x955C, 26, 10, 2);
  want.insert(hyo.begin(), hyo.end());
  EXPECT_EQ(lit(), want);
}

TEST_F(Text, TextIsClippedAtThePageEdges) {
  pc98::setcolor(15);
  pc98::settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, 10);
  pc98::outtextxy(600, 380, pc98::sj("表表"));
  pc98::outtextxy(-50, -50, pc98::sj("表"));
  // At size 10 a full-width character is 160 dots square. The one at -50 therefore ends at 109,
  // and the pair at (600, 380) can show only in the lower right corner.
  for (auto [x, y] : lit()) EXPECT_TRUE((x >= 600 && y >= 380) || (x < 110 && y < 110));
  settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  pc98::outtextxy(630, 390, "Mirol");
  // The position is close to the limits of int, so scaled stroke offsets are added to very large
  // values here. The call has to return.
  pc98::outtextxy(-2000000000, 2000000000, "Mirol");
}

TEST_F(Text, OuttextMovesOnByItsWidthAndOuttextxyDoesNot) {
  pc98::moveto(10, 20);
  pc98::outtext("AB");
  pc98::outtext(pc98::sj("表"));
  pc98::outtextxy(300, 300, "x");
  pc98::outtext("C");
  // The entries are indexed below, so a wrong count must stop the test here.
  ASSERT_EQ(host.traced.size(), 4u);
  EXPECT_EQ(host.traced[0], "text 0 10 20 15 0 \"AB\"");
  // AB is 16 dots wide, so x goes from 10 to 26; the kanji adds another 16 and C starts at 42. The
  // outtextxy call in between is entry 2 and leaves the position alone.
  EXPECT_EQ(host.traced[1], "text 0 26 20 15 0 \"表\"");
  EXPECT_EQ(host.traced[3], "text 0 42 20 15 0 \"C\"");
  pc98::cleardevice();
  // cleardevice also puts the current position back to (0, 0).
  pc98::outtext("D");
  EXPECT_EQ(host.traced.back(), "text 0 0 0 15 0 \"D\"");
}

TEST_F(Text, TraceLineNamesPagePointColourStyleAndString) {
  struct Case {
    int page, font, size, colour, x, y;
    const char* text;
    std::string want;
  };
  // The number before the string is the style: 0 and 1 for the default font at sizes 1 and 2, 7
  // for the script font at size 4. Quotes and backslashes are escaped, and a pair that is no
  // character becomes U+FFFD, the bytes EF BF BD. The point is traced as asked for, even off the
  // page, as with -8 and 400.
  const Case cases[] = {
      {0, pc98::DEFAULT_FONT, 1, 4, 540, 20, pc98::sj("進行"), "text 0 540 20 4 0 \"進行\""},
      {1, pc98::DEFAULT_FONT, 2, 0, 300, 120, "1192", "text 1 300 120 0 1 \"1192\""},
      {0, pc98::SCRIPT_FONT, 4, 10, 560, 340, "Mirol", "text 0 560 340 10 7 \"Mirol\""},
      {1, pc98::DEFAULT_FONT, 1, 7, 0, 0, "a\"b\\c", "text 1 0 0 7 0 \"a\\\"b\\\\c\""},
      {1, pc98::DEFAULT_FONT, 1, 7, -8, 400, pc98::sj("ﾒﾆｭｰへ"), "text 1 -8 400 7 0 \"ﾒﾆｭｰへ\""},
      {0, pc98::DEFAULT_FONT, 1, 7, 0, 0, "A\x81\x7F", "text 0 0 0 7 0 \"A\xEF\xBF\xBD\""},
  };
  // Page, style, colour and position are set afresh for every case, so no case depends on the one
  // before.
  for (const Case& c : cases) {
    pc98::setactivepage(c.page);
    pc98::settextstyle(c.font, pc98::HORIZ_DIR, c.size);
    pc98::setcolor(c.colour);
    pc98::moveto(c.x, c.y);
    pc98::outtext(c.text);
    EXPECT_EQ(host.traced.back(), c.want);
  }
}

TEST_F(Text, ScriptFontIsAbout37PixelsHighAtSize4) {
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  EXPECT_EQ(pc98::textheight("Mirol"), 37);
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 8);
  EXPECT_EQ(pc98::textheight("Mirol"), 74);
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  pc98::setcolor(10);
  pc98::outtextxy(100, 100, "Bye Bye");  // capitals and descenders
  auto ink = bounds(lit());
  EXPECT_GE(ink.top, 100);
  EXPECT_LE(ink.bottom, 100 + 37);
  EXPECT_GE(ink.bottom - ink.top, 28);
  // The ink need not fill the measured width exactly, as the first and last letters may leave a
  // little room at the sides.
  EXPECT_NEAR(ink.right - ink.left, pc98::textwidth("Bye Bye"), 6);
}

TEST_F(Text, UserCharSizeScalesTheScriptFont) {
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, pc98::USER_CHAR_SIZE);
  // The arguments are multiplier and divisor, first for the width and then for the height. A half
  // of 37 is 18.5, which becomes 19.
  pc98::setusercharsize(1, 2, 1, 2);
  EXPECT_EQ(pc98::textheight("M"), 19);  // half of 37, rounded
  int half = pc98::textwidth("Mirol");
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  // A ratio of one half is half of size 4. The width at half size is itself rounded, so doubling
  // it may be off by one.
  EXPECT_NEAR(pc98::textwidth("Mirol"), 2 * half, 1);
  // Size 4 replaced the user size, so it has to be chosen again before a new ratio counts.
  settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, pc98::USER_CHAR_SIZE);
  pc98::setusercharsize(INT_MAX, 1, INT_MAX, 1);  // kept within the largest size
  // 370 is ten times the 37 of size 4, so that is where the huge ratio is held.
  EXPECT_EQ(pc98::textheight("M"), 370);
  pc98::outtextxy(0, 0, "Mirol");
  // A divisor of zero leaves the earlier ratio in force, so the height stays at 370.
  pc98::setusercharsize(1, 0, 1, 1);  // no such ratio: ignored
  EXPECT_EQ(pc98::textheight("M"), 370);
}

TEST_F(Text, ScriptWordsStayInsideTheirBoxes) {
  struct Case {
    int x, y;
    const char* text;
    int left, top, right, bottom;  // the box's inside
  };
  const Case cases[] = {
      {130, 100, "  See You Again", 122, 82, 519, 259},
      {130, 140, "  Bye Bye", 122, 82, 519, 259},
      {560, 340, "Mirol", 557, 337, 624, 384},
  };
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  pc98::setcolor(10);
  for (const Case& c : cases) {
    // lit looks at the page as a whole, so the word before must be gone or its dots would widen
    // the bounds.
    pc98::cleardevice();
    pc98::outtextxy(c.x, c.y, c.text);
    auto ink = lit();
    // Makes sure that a word was really drawn before its bounds are compared with the box.
    ASSERT_GT(ink.size(), 100u) << c.text;
    auto b = bounds(ink);
    EXPECT_GE(b.left, c.left) << c.text;
    EXPECT_GE(b.top, c.top) << c.text;
    EXPECT_LE(b.right, c.right) << c.text;
    EXPECT_LE(b.bottom, c.bottom) << c.text;
  }
}

TEST_F(Text, ScriptStrokesAreThinWhateverTheLineThickness) {
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  pc98::outtextxy(50, 50, "Mirol");
  auto thin = lit();
  pc98::cleardevice();
  // The thick line style is set between two drawings of the same word at the same place, so any
  // influence on the strokes would make the sets of dots differ.
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::THICK_WIDTH);
  pc98::outtextxy(50, 50, "Mirol");
  EXPECT_EQ(lit(), thin);
}

TEST_F(Text, StyleChangesTakeEffectForTheNextText) {
  pc98::settextstyle(pc98::SCRIPT_FONT, pc98::HORIZ_DIR, 4);
  settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, 1);
  EXPECT_EQ(pc98::textwidth("A"), 8);
  pc98::setcolor(15);
  pc98::outtextxy(0, 0, "A");
  // The full dot comparison shows that the bitmap glyph was drawn; a matching width alone would
  // not prove that.
  EXPECT_EQ(lit(), glyph_dots('A', 0, 0));
  pc98::settextstyle(3, pc98::HORIZ_DIR, 1);  // a font there is none of: the default one
  EXPECT_EQ(pc98::graphresult(), pc98::grFontNotFound);
  EXPECT_EQ(pc98::textwidth("A"), 8);
}

}  // namespace
