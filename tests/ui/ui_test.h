// SPDX-License-Identifier: GPL-2.0-or-later
// The booted machine for the toolkit's tests, and what they draw and write with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/console.h"
#include "support/machine.h"

class UiTest : public test_support::Machine {
 protected:
  static int pixel(int x, int y, int page = 0) { return test_support::pixel(x, y, page); }

  // Paints the whole active page in one colour, as the picture under a shape.
  static void paint_page(int colour) {
    pc98::setfillstyle(pc98::SOLID_FILL, colour);
    pc98::bar(0, 0, pc98::SCREEN_W - 1, pc98::SCREEN_H - 1);
  }

  // Text row r (from 1) as UTF-8, trailing blanks dropped.
  static std::string row(int r) { return test_support::screen_row(r); }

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
