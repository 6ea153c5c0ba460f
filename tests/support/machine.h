// SPDX-License-Identifier: GPL-2.0-or-later
// The booted machine the in-process tests run on: a fake host, graphics open as the program opens
// them (the PC-98 driver and the script font registered) and the 20-row text screen; and views
// of what it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/video.h"
#include "support/fake_host.h"
#include "support/files.h"

namespace test_support {

class Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::boot(&host);
    ASSERT_GE(pc98::registerfarbgidriver(pc98::pc98_driver), 0);
    ASSERT_EQ(pc98::registerbgifont(pc98::script_font), pc98::SCRIPT_FONT);
    int driver = pc98::DETECT, mode = 0;
    pc98::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc98::graphresult(), pc98::grOk);
    pc98::textmode(1);
  }
  void TearDown() override { pc98::closegraph(); }

  FakeHost host;
};

// The palette index of a pixel of a page.
inline int pixel(int x, int y, int page = 0) {
  return pc98::video::page_pixels(page)[y * pc98::SCREEN_W + x];
}

// A region of a page as text, one string per row: '.' for 0, else the colour in hex.
inline std::vector<std::string> art(int left, int top, int right, int bottom, int page = 0) {
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) {
      int v = pixel(x, y, page);
      row += v == 0 ? '.' : "0123456789ABCDEF"[v & 15];
    }
    rows.push_back(row);
  }
  return rows;
}

// Row r (from 1) of the text screen as UTF-8, trailing blanks dropped.
inline std::string screen_row(int r) { return line_of(pc98::screen_text(), r); }

}  // namespace test_support
