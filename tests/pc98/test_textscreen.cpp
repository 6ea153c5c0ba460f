// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen: modes, window and cursor, wrapping and scrolling, full-width characters,
// control bytes, the UTF-8 dump and change marking.
#include <gtest/gtest.h>

#include <string>

#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "pc98/text_helpers.h"
#include "pc98/textscreen.h"

namespace {

using pc98::con;
using pc98::sj;
using text_helpers::at;
using text_helpers::screen_row;
using Screen = test_support::Machine;

int lines_of(const std::string& dump) {
  int n = 0;
  for (char c : dump) n += c == '\n';
  return n;
}

TEST_F(Screen, ModesSetRowCountAndCellHeight) {
  EXPECT_EQ(pc98::text::rows(), 20);
  EXPECT_EQ(pc98::text::cell_height(), 20);
  EXPECT_EQ(lines_of(pc98::screen_text()), 20);
  pc98::textmode(0);
  EXPECT_EQ(pc98::text::rows(), 25);
  EXPECT_EQ(pc98::text::cell_height(), 16);
  EXPECT_EQ(lines_of(pc98::screen_text()), 25);
}

TEST_F(Screen, BootGivesTwentyFiveRows) {
  pc98::boot(&host);
  EXPECT_EQ(pc98::text::rows(), 25);
}

TEST_F(Screen, ModeSwitchClearsAndResetsWindowCursorAndColour) {
  con() << "\x1b[31mabc";
  pc98::window(10, 5, 20, 8);
  pc98::textmode(0);
  EXPECT_EQ(screen_row(1), "");
  EXPECT_EQ(pc98::wherex(), 1);
  EXPECT_EQ(pc98::wherey(), 1);
  con() << "x";
  EXPECT_EQ(at(1, 1).attr, pc98::text::A_DEFAULT);
  pc98::gotoxy(80, 25);  // the whole 25-row screen is the window again
  EXPECT_EQ(pc98::wherex(), 80);
  EXPECT_EQ(pc98::wherey(), 25);
}

TEST_F(Screen, GotoxyIsRelativeToTheWindowAndIgnoredOutsideIt) {
  pc98::window(47, 5, 74, 9);
  EXPECT_EQ(pc98::wherex(), 1);  // window() puts the cursor at its corner
  EXPECT_EQ(pc98::wherey(), 1);
  pc98::gotoxy(3, 2);
  EXPECT_EQ(pc98::text::cursor_col(), 46 + 2);
  EXPECT_EQ(pc98::text::cursor_row(), 4 + 1);
  struct {
    int x, y;
  } outside[] = {{0, 1}, {1, 0}, {29, 1}, {1, 6}, {-5, 2}, {100, 100}};
  for (auto p : outside) {
    pc98::gotoxy(p.x, p.y);
    EXPECT_EQ(pc98::wherex(), 3) << p.x << "," << p.y;
    EXPECT_EQ(pc98::wherey(), 2) << p.x << "," << p.y;
  }
  con() << "Z";  // written at the old position
  EXPECT_EQ(at(49, 6).ch, 'Z');
}

TEST_F(Screen, InvalidWindowsAreIgnored) {
  pc98::window(10, 5, 20, 8);
  struct {
    int l, t, r, b;
  } bad[] = {{0, 1, 80, 20}, {1, 0, 80, 20}, {1, 1, 81, 20},
             {1, 1, 80, 21}, {30, 5, 29, 8}, {10, 9, 20, 8}};
  for (auto w : bad) {
    pc98::window(w.l, w.t, w.r, w.b);
    pc98::text::Rect r = pc98::text::window_rect();
    EXPECT_EQ(r.left, 9) << w.l << " " << w.t << " " << w.r << " " << w.b;
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 19);
    EXPECT_EQ(r.bottom, 7);
  }
  pc98::window(1, 1, 80, 20);
  EXPECT_EQ(pc98::text::window_rect().bottom, 19);
}

TEST_F(Screen, ClrscrClearsOnlyTheWindow) {
  for (int row = 1; row <= 20; ++row) {
    pc98::gotoxy(1, row);
    con() << std::string(80, '#');
  }
  pc98::window(47, 5, 74, 9);
  pc98::clrscr();
  EXPECT_EQ(screen_row(4), std::string(80, '#'));
  EXPECT_EQ(screen_row(5), std::string(46, '#') + std::string(28, ' ') + std::string(6, '#'));
  EXPECT_EQ(screen_row(9), screen_row(5));
  EXPECT_EQ(screen_row(10), std::string(80, '#'));
  EXPECT_EQ(pc98::wherex(), 1);
  EXPECT_EQ(pc98::wherey(), 1);
}

// The word-group question: a long text in the window at columns 47-74, rows 5-9.
TEST_F(Screen, TextWrapsAtTheWindowsRightEdge) {
  pc98::gotoxy(1, 5);
  con() << "left";
  pc98::gotoxy(75, 5);
  con() << "right";
  pc98::window(47, 5, 74, 9);
  pc98::clrscr();
  con() << sj("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ");  // 30 full-width
  pc98::window(1, 1, 80, 20);
  EXPECT_EQ(screen_row(5),
            "left" + std::string(42, ' ') + "あいうえおかきくけこさしすせ" + "right");
  EXPECT_EQ(screen_row(6), std::string(46, ' ') + "そたちつてとなにぬねのはひふ");
  EXPECT_EQ(screen_row(7), std::string(46, ' ') + "へほ");
}

TEST_F(Screen, FullWidthCharacterThatWouldNotFitWrapsFirst) {
  pc98::window(11, 3, 15, 6);  // five columns
  con() << "ab" << sj("あい");
  EXPECT_EQ(at(13, 3).part, pc98::text::P_LEAD);
  EXPECT_EQ(at(15, 3).ch, ' ');  // left empty
  EXPECT_EQ(at(11, 4).part, pc98::text::P_LEAD);
  pc98::window(1, 1, 80, 20);
  EXPECT_EQ(screen_row(3), std::string(10, ' ') + "abあ");
  EXPECT_EQ(screen_row(4), std::string(10, ' ') + "い");
}

TEST_F(Screen, WritingPastTheBottomRowScrollsTheWindowOnly) {
  pc98::gotoxy(1, 2);
  con() << "above";
  pc98::gotoxy(1, 6);
  con() << "below";
  pc98::window(3, 3, 8, 5);  // six columns, three rows
  con() << "111111222222333333";
  EXPECT_EQ(screen_row(3), "  111111");
  con() << "4";
  EXPECT_EQ(screen_row(2), "above");
  EXPECT_EQ(screen_row(3), "  222222");
  EXPECT_EQ(screen_row(4), "  333333");
  EXPECT_EQ(screen_row(5), "  4");
  EXPECT_EQ(screen_row(6), "below");
}

TEST_F(Screen, ScrollingAWindowThatCutsFullWidthCharactersLeavesNoHalves) {
  for (int row = 1; row <= 3; ++row) {
    pc98::gotoxy(1, row);
    con() << (row == 2 ? "x" : "") << sj("一二三四");
  }
  pc98::window(4, 1, 7, 3);  // the left edge cuts rows 1 and 3 inside a character, row 2 not
  pc98::gotoxy(1, 3);
  con() << "\n";
  for (int row = 1; row <= 3; ++row)
    for (int x = 1; x <= 9; ++x) {
      const pc98::text::Cell& c = at(x, row);
      if (c.part == pc98::text::P_LEAD) {
        EXPECT_EQ(at(x + 1, row).part, pc98::text::P_TRAIL) << x << "," << row;
      }
      if (c.part == pc98::text::P_TRAIL) {
        EXPECT_EQ(at(x - 1, row).part, pc98::text::P_LEAD) << x << "," << row;
      }
    }
  pc98::window(1, 1, 80, 20);
  EXPECT_EQ(screen_row(1), "一 二三");  // the halves cut at columns 3 and 8 are blanked
  EXPECT_EQ(screen_row(3), "一");
}

// The status line and tags reach the last columns; filling the last cell of the bottom row
// must not push the screen up.
TEST_F(Screen, FillingTheLastCellDoesNotScroll) {
  pc98::gotoxy(1, 1);
  con() << "top";
  pc98::gotoxy(1, 20);
  con() << std::string(80, 'z');
  EXPECT_EQ(screen_row(1), "top");
  EXPECT_EQ(screen_row(20), std::string(80, 'z'));
  con() << "!";  // the next character wraps, and then the screen scrolls
  EXPECT_EQ(screen_row(19), std::string(80, 'z'));
  EXPECT_EQ(screen_row(20), "!");
}

TEST_F(Screen, OverwritingHalfAFullWidthCharacterBlanksTheOtherHalf) {
  struct Case {
    const char* name;
    int col;
    const char* write;
    const char* row;
  } cases[] = {
      {"left half", 3, "x", "  x い"},
      {"right half", 4, "x", "   xい"},
      {"straddling two", 4, "あ", "   あ"},  // blanks the left of あ and the right of い
      {"exactly over one", 5, "う", "  あう"},
  };
  for (const Case& c : cases) {
    pc98::textmode(1);
    pc98::gotoxy(3, 1);
    con() << sj("あい");
    pc98::gotoxy(c.col, 1);
    con() << sj(c.write);
    EXPECT_EQ(screen_row(1), c.row) << c.name;
    for (int x = 1; x < 80; ++x) {
      const pc98::text::Cell& cell = at(x, 1);
      if (cell.part == pc98::text::P_LEAD) {
        EXPECT_EQ(at(x + 1, 1).part, pc98::text::P_TRAIL) << c.name;
      }
      if (cell.part == pc98::text::P_TRAIL) {
        EXPECT_EQ(at(x - 1, 1).part, pc98::text::P_LEAD) << c.name;
      }
    }
  }
}

TEST_F(Screen, ControlBytes) {
  struct Case {
    const char* out;
    const char* row1;
    const char* row2;
    int x, y;
  } cases[] = {
      {"abc\rX", "Xbc", "", 2, 1},
      {"ab\ncd", "ab", "cd", 3, 2},  // LF also returns to column 1
      {"ab\r\ncd", "ab", "cd", 3, 2},
      {"abc\b\bX", "aXc", "", 3, 1},
      {"\b\bX", "X", "", 2, 1},  // BS stops at the left edge
      {"a\tb", "a       b", "", 10, 1},
  };
  for (const Case& c : cases) {
    pc98::textmode(1);
    con() << c.out;
    EXPECT_EQ(screen_row(1), c.row1) << c.out;
    EXPECT_EQ(screen_row(2), c.row2) << c.out;
    EXPECT_EQ(pc98::wherex(), c.x) << c.out;
    EXPECT_EQ(pc98::wherey(), c.y) << c.out;
  }
}

TEST_F(Screen, TextcolorAndCputs) {
  pc98::textcolor(2);
  pc98::window(1, 1, 4, 3);
  pc98::cputs("abcdef");
  EXPECT_EQ(at(1, 1).attr, 2);
  EXPECT_EQ(screen_row(1), "abcd");
  EXPECT_EQ(screen_row(2), "ef");
  EXPECT_EQ(pc98::wherex(), 3);
  EXPECT_EQ(pc98::wherey(), 2);
}

TEST_F(Screen, DumpIsUtf8WithHalfWidthKatakanaAndHidesSecretCells) {
  con() << sj("ﾒﾆｭｰへ 表示") << "\x1b[8m"
        << "secret"
        << "\x1b[m"
        << "!";
  EXPECT_EQ(screen_row(1), "ﾒﾆｭｰへ 表示      !");
  // a byte that is no character does not cut the rest of the row
  pc98::gotoxy(1, 2);
  con() << "a\xFD"
        << "b";
  EXPECT_EQ(screen_row(2), "a?b");
}

// The presents the fake host sees tell whether a change was marked.
class ChangeMarks : public Screen {
 protected:
  int presents_after(const std::string& out) {
    con() << out;
    pc98::present_now();
    return host.presents;
  }
  void SetUp() override {
    Screen::SetUp();
    pc98::gotoxy(5, 5);
    con() << "tag";
    pc98::present_now();
    base = host.presents;
  }
  int base = 0;
};

TEST_F(ChangeMarks, RewritingTheSameTextIsNoChange) {
  for (int i = 0; i < 3; ++i) {
    pc98::gotoxy(5, 5);
    EXPECT_EQ(presents_after("tag"), base);
  }
  pc98::gotoxy(5, 5);
  EXPECT_EQ(presents_after("\x1b[31mtag"), base + 1);  // same characters, new colour
  pc98::gotoxy(5, 5);
  EXPECT_EQ(presents_after("tah"), base + 2);
}

TEST_F(ChangeMarks, ClearsAndModeSwitchesOnlyWhenSomethingChanges) {
  pc98::textmode(1);
  pc98::present_now();
  EXPECT_EQ(host.presents, base + 1);  // the tag was removed
  pc98::clrscr();
  pc98::textmode(1);
  pc98::present_now();
  EXPECT_EQ(host.presents, base + 1);  // nothing left to clear
  pc98::textmode(0);
  pc98::present_now();
  EXPECT_EQ(host.presents, base + 2);  // a new mode
}

TEST_F(ChangeMarks, CursorMovesAloneAreNoChange) {
  pc98::gotoxy(40, 10);
  EXPECT_EQ(presents_after("\x1b[32m\r\n"), base);
}

TEST_F(ChangeMarks, CursorShowingAndGoingAreChanges) {
  pc98::text::show_cursor(true);
  EXPECT_EQ(presents_after(""), base + 1);
  pc98::text::show_cursor(true);
  EXPECT_EQ(presents_after(""), base + 1);
  pc98::gotoxy(9, 9);  // a shown cursor moves on screen
  EXPECT_EQ(presents_after(""), base + 2);
  pc98::text::show_cursor(false);
  EXPECT_EQ(presents_after(""), base + 3);
  EXPECT_FALSE(pc98::text::has_blinking());
}

TEST_F(ChangeMarks, BlinkingCellsAreReported) {
  EXPECT_FALSE(pc98::text::has_blinking());
  pc98::gotoxy(1, 1);
  con() << "\x1b[5;35m ";  // a blank in a normal colour shows nothing, blinking or not
  EXPECT_FALSE(pc98::text::has_blinking());
  con() << "\x1b[5;35m>";
  EXPECT_TRUE(pc98::text::has_blinking());
  pc98::gotoxy(2, 1);
  con() << "\x1b[m ";
  EXPECT_FALSE(pc98::text::has_blinking());
}

}  // namespace
