// SPDX-License-Identifier: GPL-2.0-or-later
// The stroked script font from a Hershey .jhf file: one glyph for each of ASCII 32-127 in
// order. A record is a 5-column number, a 3-column count of coordinate pairs and the pairs, each
// coordinate a letter counted from 'R'; the first pair is the glyph's left and right extent and
// " R" lifts the pen. Long records may continue on the next lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace glyphs {

struct StrokeGlyph {
  int left = 0, right = 0;
  std::vector<std::vector<std::pair<int, int>>> strokes;
};

// false when the text is no such font.
bool parse_hershey(const std::string& text, std::vector<StrokeGlyph>& out);

}  // namespace glyphs
