// SPDX-License-Identifier: GPL-2.0-or-later
// A small program on the virtual PC-98, run from a key script on the headless host: what its
// snapshots show after each key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/headless/headless.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "support/files.h"
#include "support/png.h"
#include "support/temp_dir.h"

using pc98::HeadlessHost;

namespace {

using test_support::line_of;
using test_support::Png;
using test_support::read_file;
using test_support::read_png;
using test_support::TempDir;

// Draws a frame with a title, then counts cursor-down presses in a box until RETURN.
int counting_program() {
  if (pc98::registerfarbgidriver(pc98::pc98_driver) < 0) return 1;
  int driver = pc98::DETECT, mode = 0;
  pc98::initgraph(&driver, &mode, "");
  if (pc98::graphresult() != pc98::grOk) return 1;
  pc98::textmode(1);
  pc98::setrgbpalette(1, 0, 0, 8);    // dark blue background
  pc98::setrgbpalette(3, 0, 15, 0);   // green
  pc98::setrgbpalette(5, 15, 0, 15);  // magenta
  pc98::setrgbpalette(15, 15, 15, 15);
  pc98::setfillstyle(pc98::SOLID_FILL, 1);
  pc98::bar(0, 0, 639, 399);
  pc98::setcolor(15);
  pc98::rectangle(100, 100, 300, 200);
  pc98::line(100, 100, 300, 200);
  pc98::settextstyle(pc98::DEFAULT_FONT, pc98::HORIZ_DIR, 1);
  pc98::outtextxy(120, 160, pc98::sj("年号"));
  pc98::gotoxy(10, 5);
  pc98::con() << "\x1b[33m" << pc98::sj("キーを押してください") << "\x1b[m";
  int moves = 0;
  for (;;) {
    uint8_t code = static_cast<uint8_t>(pc98::kb_wait() >> 8);
    if (code == pc98::K_RETURN) break;
    if (code != pc98::K_DOWN) continue;
    ++moves;
    pc98::setfillstyle(pc98::SOLID_FILL, moves >= 3 ? 5 : 3);
    pc98::bar(400, 300, 499, 349);
    pc98::gotoxy(10, 6);
    pc98::con() << "moves " << moves;
  }
  pc98::closegraph();
  pc98::textmode(0);
  return 0;
}

std::vector<int> rgb_at(const Png& png, int x, int y) {
  const uint8_t* p = png.at(static_cast<unsigned>(x), static_cast<unsigned>(y));
  return {p[0], p[1], p[2]};
}

// Whether some pixel of the rectangle has the colour.
bool has_colour(const Png& png, int left, int top, int right, int bottom, std::vector<int> rgb) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (rgb_at(png, x, y) == rgb) return true;
  return false;
}

const std::vector<int> kBlue{0, 0, 136}, kGreen{0, 255, 0}, kMagenta{255, 0, 255},
    kWhite{255, 255, 255}, kYellowText{255, 255, 0};

TEST(HeadlessSmoke, AScriptDrivesAProgramAndItsSnapshotsShowEachStep) {
  TempDir dir;
  HeadlessHost::Options o;
  o.snap_dir = dir.path();
  o.clock = 0;
  o.keep_trace = true;
  HeadlessHost host(
      "snap start\n"
      "key DOWN\n"
      "snap one\n"
      "key A DOWN DOWN   # A is no move\n"
      "snap three\n"
      "key RETURN\n",
      o);
  pc98::boot(&host);
  EXPECT_EQ(counting_program(), 0);
  EXPECT_EQ(host.commands_left(), 0u);

  Png start = read_png(dir / "start.png"), one = read_png(dir / "one.png"),
      three = read_png(dir / "three.png");
  ASSERT_TRUE(start.ok && one.ok && three.ok);
  // The frame: background, the rectangle's edge and its diagonal, the title's strokes.
  EXPECT_EQ(rgb_at(start, 50, 50), kBlue);
  EXPECT_EQ(rgb_at(start, 100, 150), kWhite);
  EXPECT_EQ(rgb_at(start, 200, 100), kWhite);
  EXPECT_EQ(rgb_at(start, 200, 150), kWhite);  // on the diagonal from (100,100) to (300,200)
  EXPECT_EQ(rgb_at(start, 250, 120), kBlue);
  EXPECT_TRUE(has_colour(start, 120, 160, 151, 175, kWhite));
  EXPECT_FALSE(has_colour(start, 152, 160, 180, 175, kWhite));  // two glyphs, 32 pixels
  // The text screen's yellow line, 20-pixel rows: row 5 is pixels 80-99, column 10 from x 72.
  EXPECT_TRUE(has_colour(start, 72, 82, 231, 97, kYellowText));
  EXPECT_FALSE(has_colour(start, 72, 100, 231, 119, kYellowText));

  // The counter's box after each step.
  EXPECT_EQ(rgb_at(start, 450, 325), kBlue);
  EXPECT_EQ(rgb_at(one, 450, 325), kGreen);
  EXPECT_EQ(rgb_at(three, 450, 325), kMagenta);

  std::string t_start = read_file(dir / "start.txt"), t_one = read_file(dir / "one.txt"),
              t_three = read_file(dir / "three.txt");
  EXPECT_EQ(line_of(t_start, 5), "         キーを押してください");
  EXPECT_EQ(line_of(t_start, 6), "");
  EXPECT_EQ(line_of(t_one, 6), "         moves 1");
  EXPECT_EQ(line_of(t_three, 6), "         moves 3");

  // Where the graphics text went, as the trace tells it.
  const auto& trace = host.trace_lines();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "text 0 120 160 15 0 \"年号\""), trace.end());
}

TEST(HeadlessSmoke, AScriptThatStopsShortEndsTheRunWhereTheProgramWaits) {
  TempDir dir;
  HeadlessHost::Options o;
  o.snap_dir = dir.path();
  HeadlessHost host("key DOWN DOWN\nsnap two\n", o);
  pc98::boot(&host);
  EXPECT_THROW(counting_program(), HeadlessHost::ScriptEnded);
  EXPECT_EQ(line_of(read_file(dir / "two.txt"), 6), "         moves 2");
}

}  // namespace
