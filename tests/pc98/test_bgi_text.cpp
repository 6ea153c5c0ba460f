// Text on the graphics page: the Shift-JIS bitmap font, the script font and the trace.
#include <climits>

#include "pc98/bgi_fixture.h"
#include "pc98/font.h"
#include "pc98/sjis.h"

namespace {

using namespace pc98;
using bgi_test::bounds;
using bgi_test::lit;
using bgi_test::Point;
using Text = bgi_test::Graphics;

// Where a glyph's dots land when drawn with its top-left at (x, y).
std::set<Point> glyph_dots(unsigned code, int x, int y, int size = 1) {
  font::Glyph g{};
  EXPECT_TRUE(font::glyph(code, g)) << std::hex << code;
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
  const Case cases[] = {
      {"", 1, 0},
      {"A", 1, 8},
      {sj("あ"), 1, 16},
      {sj("表"), 1, 16},  // its trail byte is 0x5C
      {sj("表示"), 1, 32},
      {sj("ｱｲ"), 1, 16},
      {sj("A表ｱ★"), 1, 48},
      {sj("  所定のファイルが "), 1, 8 * 19},
      {"A\x81", 1, 16},  // a lead byte with nothing after it counts as one half-width place
      {sj("A表"), 2, 48},
  };
  for (const Case& c : cases) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
    EXPECT_EQ(textwidth(c.text), c.width) << to_utf8(c.text) << " size " << c.size;
    EXPECT_EQ(textheight(c.text), 16 * c.size);
  }
}

TEST_F(Text, TrailByte5CIsPartOfOneFullWidthCharacter) {
  const char* hyo = sj("表");
  ASSERT_EQ(static_cast<unsigned char>(hyo[1]), 0x5C);
  setcolor(15);
  outtextxy(0, 0, sj("表示"));
  auto both = lit();
  std::set<Point> want = glyph_dots(0x955C, 0, 0);
  auto ji = glyph_dots(static_cast<unsigned char>(sj("示")[0]) << 8 | static_cast<unsigned char>(sj("示")[1]), 16, 0);
  want.insert(ji.begin(), ji.end());
  EXPECT_EQ(both, want);
  EXPECT_EQ(host.traced.back(), "text 0 0 0 15 0 \"表示\"");
}

TEST_F(Text, FullWidthStarFillsItsSixteenDotSlot) {
  font::Glyph star{};
  ASSERT_TRUE(font::glyph(0x819A, star));  // ★
  EXPECT_EQ(star.width, 16);
  setcolor(15);
  outtextxy(100, 50, sj("★A"));
  std::set<Point> want = glyph_dots(0x819A, 100, 50);
  auto a = glyph_dots('A', 116, 50);
  want.insert(a.begin(), a.end());
  EXPECT_EQ(lit(), want);
  auto ink = bounds(glyph_dots(0x819A, 100, 50));
  EXPECT_EQ(ink.right - ink.left + 1, 13);
}

TEST_F(Text, HalfWidthKatakanaAreHalfWidthGlyphs) {
  font::Glyph ka{};
  ASSERT_TRUE(font::glyph(0xB1, ka));  // ｱ
  EXPECT_EQ(ka.width, 8);
  setcolor(15);
  outtextxy(0, 0, sj("ｱA"));
  std::set<Point> want = glyph_dots(0xB1, 0, 0);
  auto a = glyph_dots('A', 8, 0);
  want.insert(a.begin(), a.end());
  EXPECT_EQ(lit(), want);
}

TEST_F(Text, CharacterWithoutAGlyphAdvancesAndDrawsNothing) {
  setcolor(15);
  outtextxy(0, 0, "A\x81\x7F" "A");  // 0x817F is no character
  std::set<Point> want = glyph_dots('A', 0, 0);
  auto a = glyph_dots('A', 24, 0);
  want.insert(a.begin(), a.end());
  EXPECT_EQ(lit(), want);
}

TEST_F(Text, OnlyLitDotsAreDrawnInTheCurrentColour) {
  setfillstyle(SOLID_FILL, 3);
  bar(0, 0, 30, 30);
  setcolor(10);
  outtextxy(4, 4, "A");
  auto dots = glyph_dots('A', 4, 4);
  for (int y = 0; y <= 30; ++y)
    for (int x = 0; x <= 30; ++x) EXPECT_EQ(getpixel(x, y), dots.count({x, y}) ? 10 : 3) << x << "," << y;
}

TEST_F(Text, SizeTwoDrawsEachDotAsASquare) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  setcolor(15);
  outtextxy(10, 10, sj("A表"));
  std::set<Point> want = glyph_dots('A', 10, 10, 2);
  auto hyo = glyph_dots(0x955C, 26, 10, 2);
  want.insert(hyo.begin(), hyo.end());
  EXPECT_EQ(lit(), want);
}

TEST_F(Text, TextIsClippedAtThePageEdges) {
  setcolor(15);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 10);
  outtextxy(600, 380, sj("表表"));
  outtextxy(-50, -50, sj("表"));
  for (auto [x, y] : lit()) EXPECT_TRUE((x >= 600 && y >= 380) || (x < 110 && y < 110));
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  outtextxy(630, 390, "Mirol");
  outtextxy(-2000000000, 2000000000, "Mirol");
}

TEST_F(Text, OuttextMovesOnByItsWidthAndOuttextxyDoesNot) {
  moveto(10, 20);
  outtext("AB");
  outtext(sj("表"));
  outtextxy(300, 300, "x");
  outtext("C");
  ASSERT_EQ(host.traced.size(), 4u);
  EXPECT_EQ(host.traced[0], "text 0 10 20 15 0 \"AB\"");
  EXPECT_EQ(host.traced[1], "text 0 26 20 15 0 \"表\"");
  EXPECT_EQ(host.traced[3], "text 0 42 20 15 0 \"C\"");
  cleardevice();
  outtext("D");
  EXPECT_EQ(host.traced.back(), "text 0 0 0 15 0 \"D\"");
}

TEST_F(Text, TraceLineNamesPagePointColourStyleAndString) {
  struct Case {
    int page, font, size, colour, x, y;
    const char* text;
    std::string want;
  };
  const Case cases[] = {
      {0, DEFAULT_FONT, 1, 4, 540, 20, sj("進行"), "text 0 540 20 4 0 \"進行\""},
      {1, DEFAULT_FONT, 2, 0, 300, 120, "1192", "text 1 300 120 0 1 \"1192\""},
      {0, SCRIPT_FONT, 4, 10, 560, 340, "Mirol", "text 0 560 340 10 7 \"Mirol\""},
      {1, DEFAULT_FONT, 1, 7, 0, 0, "a\"b\\c", "text 1 0 0 7 0 \"a\\\"b\\\\c\""},
      {1, DEFAULT_FONT, 1, 7, -8, 400, sj("ﾒﾆｭｰへ"), "text 1 -8 400 7 0 \"ﾒﾆｭｰへ\""},
      {0, DEFAULT_FONT, 1, 7, 0, 0, "A\x81\x7F", "text 0 0 0 7 0 \"A\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    setactivepage(c.page);
    settextstyle(c.font, HORIZ_DIR, c.size);
    setcolor(c.colour);
    moveto(c.x, c.y);
    outtext(c.text);
    EXPECT_EQ(host.traced.back(), c.want);
  }
}

TEST_F(Text, ScriptFontIsAbout37PixelsHighAtSize4) {
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  EXPECT_EQ(textheight("Mirol"), 37);
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 8);
  EXPECT_EQ(textheight("Mirol"), 74);
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  setcolor(10);
  outtextxy(100, 100, "Bye Bye");  // capitals and descenders
  auto ink = bounds(lit());
  EXPECT_GE(ink.top, 100);
  EXPECT_LE(ink.bottom, 100 + 37);
  EXPECT_GE(ink.bottom - ink.top, 28);
  EXPECT_NEAR(ink.right - ink.left, textwidth("Bye Bye"), 6);
}

TEST_F(Text, UserCharSizeScalesTheScriptFont) {
  settextstyle(SCRIPT_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  setusercharsize(1, 2, 1, 2);
  EXPECT_EQ(textheight("M"), 19);  // half of 37, rounded
  int half = textwidth("Mirol");
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  EXPECT_NEAR(textwidth("Mirol"), 2 * half, 1);
  settextstyle(SCRIPT_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  setusercharsize(INT_MAX, 1, INT_MAX, 1);  // kept within the largest size
  EXPECT_EQ(textheight("M"), 370);
  outtextxy(0, 0, "Mirol");
  setusercharsize(1, 0, 1, 1);  // no such ratio: ignored
  EXPECT_EQ(textheight("M"), 370);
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
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  setcolor(10);
  for (const Case& c : cases) {
    cleardevice();
    outtextxy(c.x, c.y, c.text);
    auto ink = lit();
    ASSERT_GT(ink.size(), 100u) << c.text;
    auto b = bounds(ink);
    EXPECT_GE(b.left, c.left) << c.text;
    EXPECT_GE(b.top, c.top) << c.text;
    EXPECT_LE(b.right, c.right) << c.text;
    EXPECT_LE(b.bottom, c.bottom) << c.text;
  }
}

TEST_F(Text, ScriptStrokesAreThinWhateverTheLineThickness) {
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  outtextxy(50, 50, "Mirol");
  auto thin = lit();
  cleardevice();
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  outtextxy(50, 50, "Mirol");
  EXPECT_EQ(lit(), thin);
}

TEST_F(Text, StyleChangesTakeEffectForTheNextText) {
  settextstyle(SCRIPT_FONT, HORIZ_DIR, 4);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  EXPECT_EQ(textwidth("A"), 8);
  setcolor(15);
  outtextxy(0, 0, "A");
  EXPECT_EQ(lit(), glyph_dots('A', 0, 0));
  settextstyle(3, HORIZ_DIR, 1);  // a font there is none of: the default one
  EXPECT_EQ(graphresult(), grFontNotFound);
  EXPECT_EQ(textwidth("A"), 8);
}

}  // namespace
