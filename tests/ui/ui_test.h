// A booted machine with graphics open and the 20-row text screen, for the toolkit's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/console.h"
#include "pc98/fake_host.h"
#include "pc98/machine.h"
#include "pc98/video.h"

class UiTest : public ::testing::Test {
 protected:
  testing_host::FakeHost host;

  void SetUp() override {
    pc98::boot(&host);
    int driver = pc98::DETECT, mode = 0;
    pc98::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc98::graphresult(), pc98::grOk);
    pc98::textmode(1);
  }
  void TearDown() override { pc98::closegraph(); }

  static int pixel(int x, int y, int page = 0) {
    return pc98::video::page_pixels(page)[y * pc98::SCREEN_W + x];
  }

  // Paints the whole active page in one colour, as the picture under a shape.
  static void paint_page(int colour) {
    pc98::setfillstyle(pc98::SOLID_FILL, colour);
    pc98::bar(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1);
  }

  // Text row r (from 1) as UTF-8, trailing blanks dropped.
  static std::string row(int r) {
    std::istringstream lines(pc98::screen_text());
    std::string line;
    for (int i = 1; i <= r && std::getline(lines, line); ++i) {
    }
    return line;
  }

  // n marker cells from column col of row r, in the normal colour.
  static void mark_row(int col, int r, int n, char c = '#') {
    pc98::gotoxy(col, r);
    pc98::con() << "\x1b[m" << std::string(static_cast<size_t>(n), c) << std::flush;
  }

  static std::vector<std::string> lines_starting(const std::vector<std::string>& traced,
                                                 const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : traced)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};
