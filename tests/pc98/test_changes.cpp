// SPDX-License-Identifier: GPL-2.0-or-later
// Presenting what changed: the rectangles the host is given, and the frame built from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/console.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "pc98/textscreen.h"
#include "support/machine.h"

namespace {

using pc98::FrameRect;

constexpr FrameRect WHOLE{0, 0, pc98::SCREEN_W, pc98::SCREEN_H};

// A text cell of the 20-row screen, 1-based as gotoxy counts.
FrameRect cell(int col, int row, int cols = 1) {
  return {(col - 1) * 8, (row - 1) * 20, cols * 8, 20};
}

class Changes : public test_support::Machine {
 protected:
  void SetUp() override {
    test_support::Machine::SetUp();
    pc98::setfillstyle(pc98::SOLID_FILL, 1);
    pc98::bar(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1);
    pc98::con() << "\x1b[33m"
                << "menu";
    present();
  }
  // Presents what changed; the rectangles given, none when nothing was presented.
  std::vector<FrameRect> present() {
    int before = host.presents;
    pc98::present_now();
    if (host.presents == before) return {};
    // The picture built from the changed rectangles is the whole frame composed afresh.
    std::vector<uint8_t> whole(host.last_frame.size());
    pc98::compose(whole.data(), (host.now / pc98::BLINK_PHASE_MS) % 2 == 0);
    EXPECT_TRUE(whole == host.last_frame) << "the presented frame differs from a full compose";
    return host.last_changed;
  }
};

TEST_F(Changes, TheFirstFramePageSwitchesAndPaletteChangesPresentEverything) {
  pc98::boot(&host);
  int driver = pc98::DETECT, mode = 0;
  pc98::initgraph(&driver, &mode, "");
  EXPECT_EQ(present(), std::vector<FrameRect>{WHOLE});
  EXPECT_EQ(present(), std::vector<FrameRect>{});  // nothing changed: nothing presented

  pc98::setrgbpalette(1, 3, 4, 5);
  EXPECT_EQ(present(), std::vector<FrameRect>{WHOLE});
  pc98::setvisualpage(1);
  EXPECT_EQ(present(), std::vector<FrameRect>{WHOLE});
  pc98::textmode(1);
  EXPECT_EQ(present(), std::vector<FrameRect>{WHOLE});
}

TEST_F(Changes, ACursorBlinkUpdatesOneCellAndNothingElseBlinksForFree) {
  pc98::gotoxy(20, 5);
  pc98::text::show_cursor(true);
  EXPECT_EQ(present(), std::vector<FrameRect>{cell(20, 5)});
  EXPECT_EQ(pc98::next_change_ms(), static_cast<uint64_t>(pc98::BLINK_PHASE_MS));
  EXPECT_EQ(pc98::ms_until_change(1000), pc98::BLINK_PHASE_MS + 1);  // a hungry poll's sleep
  EXPECT_EQ(pc98::ms_until_change(100), 100);
  host.now = pc98::BLINK_PHASE_MS;  // the off phase
  EXPECT_EQ(present(), std::vector<FrameRect>{cell(20, 5)});
  host.now = 2 * pc98::BLINK_PHASE_MS;
  EXPECT_EQ(present(), std::vector<FrameRect>{cell(20, 5)});

  pc98::gotoxy(40, 5);  // a moving cursor leaves one cell and reaches another
  EXPECT_EQ(present(), (std::vector<FrameRect>{cell(20, 5), cell(40, 5)}));
  pc98::text::show_cursor(false);
  EXPECT_EQ(present(), std::vector<FrameRect>{cell(40, 5)});
  EXPECT_EQ(pc98::next_change_ms(), pc98::NO_CHANGE_DUE);
  EXPECT_EQ(pc98::ms_until_change(1000), 1000);
  host.now = 3 * pc98::BLINK_PHASE_MS;
  EXPECT_EQ(present(), std::vector<FrameRect>{});
}

TEST_F(Changes, BlinkingTextUpdatesItsCellsOnEachPhase) {
  pc98::gotoxy(3, 2);
  pc98::con() << "\x1b[5;31m"
              << "AB"
              << "\x1b[m";
  EXPECT_EQ(present(), std::vector<FrameRect>{cell(3, 2, 2)});
  host.now = pc98::BLINK_PHASE_MS;
  EXPECT_EQ(present(), std::vector<FrameRect>{cell(3, 2, 2)});
}

TEST_F(Changes, TextAndGraphicsBecomeRunsOfCellsAndBandsOfRows) {
  // Rewriting what is there changes nothing.
  pc98::gotoxy(1, 1);
  pc98::con() << "\x1b[33m"
              << "menu";
  pc98::setcolor(1);
  pc98::line(0, 100, 639, 100);
  EXPECT_EQ(present(), std::vector<FrameRect>{});

  pc98::gotoxy(10, 3);
  pc98::con() << "tag";
  pc98::gotoxy(10, 4);
  pc98::con() << "tag";  // under the same columns: one taller rectangle
  pc98::gotoxy(70, 3);
  pc98::con() << "x";
  pc98::setcolor(4);
  pc98::line(5, 300, 200, 302);
  EXPECT_EQ(present(), (std::vector<FrameRect>{
                           {0, 300, pc98::SCREEN_W, 3}, {9 * 8, 40, 3 * 8, 40}, cell(70, 3)}));

  // A cell inside a changed band is not given twice.
  pc98::gotoxy(1, 16);  // pixel rows 300-319
  pc98::con() << "x";
  pc98::setfillstyle(pc98::SOLID_FILL, 2);
  pc98::bar(100, 300, 110, 319);
  EXPECT_EQ(present(), (std::vector<FrameRect>{{0, 300, pc98::SCREEN_W, 20}}));
}

TEST_F(Changes, ManySmallChangesBecomeOneBoundingRectangle) {
  for (int row = 2; row <= 18; row += 2)
    for (int col = 1; col <= 79; col += 4) {
      pc98::gotoxy(col, row);
      pc98::con() << "#";
    }
  EXPECT_EQ(present(), (std::vector<FrameRect>{{0, 20, 76 * 8 + 8, 17 * 20}}));
}

TEST_F(Changes, AFullWidthCharacterCutByABandIsComposedWhole) {
  pc98::gotoxy(11, 6);
  pc98::con() << pc98::sj("年号");
  present();
  pc98::setcolor(6);
  pc98::line(0, 108, 639, 108);  // across the glyphs of text row 6
  EXPECT_EQ(present(), (std::vector<FrameRect>{{0, 108, pc98::SCREEN_W, 1}}));
}

}  // namespace
