// Shared set-up for the text screen, console and input tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/textscreen.h"
#include "pc98/fake_host.h"

namespace text_helpers {

// A booted machine with its display open and the 20-row screen the program selects.
class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::boot(&host);
    pc98::set_display_open(true);
    pc98::textmode(1);
  }
  testing_host::FakeHost host;
};

// Row of the screen (1-based) as UTF-8, trailing blanks dropped.
inline std::string row_text(int row) {
  std::istringstream in(pc98::screen_text());
  std::string line;
  for (int r = 1; std::getline(in, line); ++r)
    if (r == row) return line;
  return "<no row " + std::to_string(row) + ">";
}

// Cell at column and row counted from 1, as the conio calls count.
inline const pc98::text::Cell& at(int col, int row) { return pc98::text::cell(col - 1, row - 1); }

inline std::string esc(const std::string& seq) { return "\x1b[" + seq; }

}  // namespace text_helpers
