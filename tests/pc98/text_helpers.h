// SPDX-License-Identifier: GPL-2.0-or-later
// Views of the text screen for the text screen, console and input tests.
#pragma once

#include <string>

#include "pc98/textscreen.h"
#include "support/machine.h"

namespace text_helpers {

using test_support::screen_row;

// Cell at column and row counted from 1, as the conio calls count.
inline const pc98::text::Cell& at(int col, int row) { return pc98::text::cell(col - 1, row - 1); }

inline std::string esc(const std::string& seq) { return "\x1b[" + seq; }

}  // namespace text_helpers
