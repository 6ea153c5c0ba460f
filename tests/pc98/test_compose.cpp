// SPDX-License-Identifier: GPL-2.0-or-later
// Composing the frame: the graphics page through the palette, the text screen over it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/console.h"
#include "pc98/font.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "pc98/text_helpers.h"
#include "pc98/textscreen.h"
#include "support/machine.h"

namespace {

using RGB = std::array<int, 3>;

constexpr RGB RED{255, 0, 0};
constexpr RGB BLACK{0, 0, 0};
constexpr RGB WHITE{255, 255, 255};

// Every pixel of the page starts as colour 3, so a pixel that the text leaves alone must come out
// as `plane` and any other value is the work of the text layer. The tests write text, call frame()
// and then look at the result through px() or expect_cell().
class Compose : public test_support::Machine {
 protected:
  void SetUp() override {
    test_support::Machine::SetUp();
    // The graphics plane: colour 3 everywhere, levels chosen so that no text colour equals it.
    pc98::setrgbpalette(3, 6, 9, 12);
    pc98::setfillstyle(pc98::SOLID_FILL, 3);
    pc98::bar(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1);
  }
  // The buffer is zeroed before each compose, so nothing from an earlier frame can satisfy a
  // check. blink_on picks the phase in which blinking cells and the input cursor are visible.
  void frame(bool blink_on = true) {
    rgb.assign(pc98::SCREEN_W * pc98::SCREEN_H * 3, 0);
    pc98::compose(rgb.data(), blink_on);
  }
  // Pixels lie row by row, three bytes each. There is no bounds check: frame() must have filled
  // rgb, and x and y must lie on the screen.
  RGB px(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * pc98::SCREEN_W + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  static pc98::font::Glyph glyph_of(unsigned code) {
    pc98::font::Glyph g{};
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. After a
    // miss the test goes on with a zeroed glyph of width 0.
    EXPECT_TRUE(pc98::font::glyph(code, g)) << std::hex << code;
    return g;
  }
  // Every pixel of the cell at 1-based (col, row) over span cells: the glyph's dots (placed
  // at x_off) take lit, the other pixels unlit.
  void expect_cell(int col, int row, int span, const pc98::font::Glyph& g, int x_off, RGB lit,
                   RGB unlit, int glyph_top = 2, int height = 20) {
    // Cell (5, 3) with 20-pixel rows starts at pixel (32, 40).
    int x0 = (col - 1) * 8, y0 = (row - 1) * height;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < span * 8; ++x) {
        int gy = y - glyph_top, gx = x - x_off;
        // The range tests on gy and gx come first, so rows is not indexed outside its 16 entries.
        // The highest bit is the leftmost dot, and an 8-dot glyph therefore sits in the upper byte
        // of each row.
        bool dot = gy >= 0 && gy < 16 && gx >= 0 && gx < g.width && (g.rows[gy] & (0x8000 >> gx));
        // Every wrong pixel is counted, but only the first five are printed, so a misplaced glyph
        // does not flood the log.
        if (px(x0 + x, y0 + y) != (dot ? lit : unlit) && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " of cell " << col << "," << row;
      }
    EXPECT_EQ(wrong, 0);
  }
  int lit_dots(const pc98::font::Glyph& g) {
    int n = 0;
    for (auto r : g.rows) n += __builtin_popcount(r);
    return n;
  }
  std::vector<uint8_t> rgb;
  // A palette level from 0 to 15 becomes a byte by multiplying by 17, so 15 gives 255 and this
  // colour is 102, 153, 204.
  const RGB plane{6 * 17, 9 * 17, 12 * 17};
};

TEST_F(Compose, GraphicsThroughThePalette) {
  pc98::putpixel(10, 10, 5);
  // The dot is already drawn when its colour changes, so the page must hold colour numbers and not
  // finished colours. Level 8 comes out as 8 * 17 = 136.
  pc98::setrgbpalette(5, 15, 0, 8);
  frame();
  EXPECT_EQ(px(10, 10), (RGB{255, 0, 136}));
  EXPECT_EQ(px(11, 10), plane);
}

TEST_F(Compose, PaletteChangeRecoloursAComposedFrame) {
  pc98::con() << "\x1b[31m"
              << "A";
  frame();
  RGB text_dot = px(0, 0);
  // Only the palette changes here; neither the page nor the text is written again. The plane turns
  // yellow while the red letter stays as it was.
  pc98::setrgbpalette(3, 15, 15, 0);
  frame();
  EXPECT_EQ(px(200, 200), (RGB{255, 255, 0}));
  expect_cell(1, 1, 1, glyph_of('A'), 0, RED, RGB{255, 255, 0});
  pc98::setrgbpalette(3, 6, 9, 12);
  frame();
  EXPECT_EQ(px(200, 200), plane);
  EXPECT_EQ(px(0, 0), text_dot);
}

TEST_F(Compose, TextDotsReplaceTheGraphicsOnRowsTwoToSeventeen) {
  pc98::font::Glyph a = glyph_of('A');
  // An empty glyph would let the cell check pass without one text dot being drawn.
  ASSERT_GT(lit_dots(a), 0);
  pc98::gotoxy(5, 3);
  pc98::con() << "\x1b[31m"
              << "A";
  frame();
  expect_cell(5, 3, 1, a, 0, RED, plane);
}

TEST_F(Compose, EveryTextColourAtFullIntensity) {
  // The index is a set of bits: 1 is red, 2 is green and 4 is blue, so 3 gives yellow and 7 gives
  // white.
  const RGB colours[8] = {BLACK,       RED,           {0, 255, 0},   {255, 255, 0},
                          {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, WHITE};
  pc98::font::Glyph h = glyph_of('H');
  for (int c = 0; c < 8; ++c) {
    pc98::gotoxy(c + 1, 1);
    pc98::con() << "\x1b[3" << c << "m"
                << "H";
  }
  frame();
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    expect_cell(c + 1, 1, 1, h, 0, colours[c], plane);  // black text is opaque black
  }
}

TEST_F(Compose, BlanksInANormalColourAreTransparent) {
  pc98::con() << "\x1b[31m"
              << "   "
              << "\x1b[30m"
              << "   "
              << "\x1b[5;35m"
              << "   ";
  frame();
  // Three groups of three blanks cover nine cells, which is 72 pixels across the full height of
  // the first row.
  for (int x = 0; x < 9 * 8; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_EQ(px(x, y), plane) << x << "," << y;
}

TEST_F(Compose, ReverseCellsAreFilledAndTheirStrokesShowTheGraphics) {
  pc98::font::Glyph a = glyph_of('A');
  pc98::con() << "\x1b[41m"
              << "A "
              << "\x1b[40m"
              << " ";
  frame();
  // Lit and unlit change places for a reversed cell: the dots let the plane through and the rest
  // takes the text colour.
  expect_cell(1, 1, 1, a, 0, plane, RED);
  // A glyph of width 8 with no dots makes expect_cell() compare the whole cell with its unlit
  // colour.
  expect_cell(2, 1, 1, pc98::font::Glyph{8, {}}, 0, plane,
              RED);  // a reversed blank is a solid block
  expect_cell(3, 1, 1, pc98::font::Glyph{8, {}}, 0, plane, BLACK);  // an opaque black block
}

TEST_F(Compose, FullWidthGlyphSpansTwoCells) {
  const char* a = pc98::sj("あ");
  // The casts keep a byte above 0x7F from being sign-extended where char is signed, which would
  // spoil the upper bits of the code.
  unsigned code = static_cast<unsigned char>(a[0]) << 8 | static_cast<unsigned char>(a[1]);
  pc98::font::Glyph g = glyph_of(code);
  ASSERT_EQ(g.width, 16);
  pc98::gotoxy(10, 2);
  pc98::con() << a;
  frame();
  expect_cell(10, 2, 2, g, 0, WHITE, plane);
}

// A redraw of part of the frame gives what a whole compose gives there, wherever the part
// begins or ends inside a full-width character, shown normally or reversed.
TEST_F(Compose, APartialRedrawMatchesTheWholeFrameAtEveryColumnOfAFullWidthCharacter) {
  struct Char {
    int col;  // 1-based
    const char* text;
  };
  const Char chars[] = {{10, "あ"}, {30, "\x1b[7m★\x1b[0m"}};
  for (const Char& c : chars) {
    pc98::gotoxy(c.col, 2);
    pc98::con() << pc98::sj(c.text);
  }
  pc98::con().flush();
  frame();
  const std::vector<uint8_t> whole = rgb;
  const int top = 20, height = 20;  // the second text row
  for (const Char& c : chars) {
    const int start = (c.col - 1) * 8, end = start + 16;
    // For the character at column 10, start is 72 and end is 88, so x runs from 71 to 88: one
    // pixel before the character, all of its pixels, and the first one after it.
    for (int x = start - 1; x <= end; ++x) {
      const pc98::FrameRect rects[] = {{x, top, end + 8 - x, height},            // begins at x
                                       {start - 8, top, x - start + 8, height},  // ends at x
                                       {x, top, 1, height}};
      for (const pc98::FrameRect& r : rects) {
        if (r.w <= 0) continue;
        // The part to be redrawn is overwritten with 0x55, which is neither white nor a level of
        // the plane. Comparing the whole buffer then catches pixels left undrawn as well as pixels
        // changed outside the rectangle.
        std::vector<uint8_t> part = whole;
        for (int y = r.y; y < r.y + r.h; ++y) {
          const size_t row = static_cast<size_t>(y) * pc98::SCREEN_W * 3;
          for (int i = r.x * 3; i < (r.x + r.w) * 3; ++i) part[row + static_cast<size_t>(i)] = 0x55;
        }
        pc98::compose(part.data(), true, r);
        EXPECT_TRUE(part == whole) << c.text << ": " << r.x << "+" << r.w;
      }
    }
  }
}

TEST_F(Compose, TheStarIsASixteenDotGlyphAcrossBothCells) {
  const char* star = pc98::sj("★");
  unsigned code = static_cast<unsigned char>(star[0]) << 8 | static_cast<unsigned char>(star[1]);
  pc98::font::Glyph g = glyph_of(code);
  ASSERT_EQ(g.width, 16);
  pc98::gotoxy(3, 4);
  pc98::con() << "\x1b[33m" << star;
  frame();
  expect_cell(3, 4, 2, g, 0, RGB{255, 255, 0}, plane);
  // Text row 4 starts at pixel 60, the glyph starts 2 below that, and its row 6 is therefore pixel
  // row 68.
  const int y = 3 * 20 + 2 + 6;  // the glyph's widest row
  int lit = 0;
  for (int x = 16; x < 32; ++x) lit += px(x, y) == RGB{255, 255, 0};
  EXPECT_EQ(lit, 13);
}

TEST_F(Compose, TwentyFiveRowModeUsesSixteenPixelRows) {
  pc98::textmode(0);
  pc98::font::Glyph a = glyph_of('A');
  pc98::gotoxy(1, 25);
  pc98::con() << "\x1b[31m"
              << "A";
  frame();
  // Row 25 covers pixels 384 to 399. The glyph is as tall as the cell here, so it starts at the
  // top with no margin.
  expect_cell(1, 25, 1, a, 0, RED, plane, 0, 16);
}

TEST_F(Compose, BlinkingCellsShowOnlyInTheOnPhase) {
  pc98::font::Glyph a = glyph_of('A');
  pc98::con() << "\x1b[5;31m"
              << "A"
              << "\x1b[5;41m"
              << " ";
  frame(true);
  expect_cell(1, 1, 1, a, 0, RED, plane);
  expect_cell(2, 1, 1, pc98::font::Glyph{8, {}}, 0, plane, RED);
  frame(false);
  // In the off phase the strokes and the reversed fill both vanish, which leaves the plane in both
  // cells.
  expect_cell(1, 1, 1, pc98::font::Glyph{8, {}}, 0, plane, plane);
  expect_cell(2, 1, 1, pc98::font::Glyph{8, {}}, 0, plane, plane);
}

TEST_F(Compose, SecretCellsShowNothing) {
  pc98::con() << "\x1b[8m"
              << "A"
              << "\x1b[8;41m"
              << " ";
  frame();
  // A reversed blank would normally be a solid block, so the second cell shows that secret wins
  // over reverse.
  expect_cell(1, 1, 2, pc98::font::Glyph{8, {}}, 0, plane, plane);
}

TEST_F(Compose, TheVisiblePageIsShown) {
  // Drawing moves to page 1 while page 0 stays on show, so the bar must not appear until the
  // visual page changes too.
  pc98::setactivepage(1);
  pc98::setfillstyle(pc98::SOLID_FILL, 5);
  pc98::bar(0, 0, 10, 10);
  frame();
  EXPECT_EQ(px(5, 5), plane);
  pc98::setvisualpage(1);
  frame();
  EXPECT_NE(px(5, 5), plane);
}

TEST_F(Compose, LineInputShowsABlinkingCursorAtItsCell) {
  pc98::gotoxy(10, 14);
  const int y = 13 * 20 + 19;  // the last pixel row of text row 14, below the glyph rows
  std::vector<RGB> on, off;
  // The frames are composed from inside the input wait, because the cursor is there only while a
  // line is being read. The callback then types the word and a carriage return, without which the
  // read would not finish.
  host.feed = [&] {
    frame(true);
    for (int x = 72; x < 80; ++x) on.push_back(px(x, y));
    frame(false);
    for (int x = 72; x < 80; ++x) off.push_back(px(x, y));
    pc98::input().text("ok");
    pc98::input().key(0x1C, 0x0D);
  };
  std::string word;
  pc98::cin() >> word;
  EXPECT_EQ(word, "ok");
  // Eight pixels are one pass over the cell, so this also shows that the callback ran exactly
  // once.
  ASSERT_EQ(on.size(), 8u);
  for (const RGB& p : on) EXPECT_EQ(p, WHITE);
  for (const RGB& p : off) EXPECT_EQ(p, plane);
  frame(true);
  // The range covers columns 10 to 12: where input began, the second typed letter, and the cell
  // after the word.
  for (int x = 72; x < 96; ++x) EXPECT_EQ(px(x, y), plane) << x;  // gone once the line is read
  EXPECT_EQ(px(0, y + 20), plane);
}

}  // namespace
