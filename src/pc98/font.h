// SPDX-License-Identifier: GPL-2.0-or-later
// Glyphs of the built-in character set and the stroked script font, from the glyph table the
// build made (16-dot JIS fonts, with Unifont for the CP932 extensions; Hershey's script).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pc98::font {

// Reads the glyph table from the shared files; again only when that folder has changed since.
// false with a message naming the file, and no glyphs.
bool load(std::string& error);

// A 16-row bitmap glyph: 8 pixels wide for a single byte, 16 for a double-byte code; bit 15
// of a row is its leftmost pixel.
struct Glyph {
  int width;
  unsigned short rows[16];
};
// code: a single byte (ASCII, half-width katakana 0xA1-0xDF) or a double-byte Shift-JIS code
// (lead << 8 | trail). false when there is no glyph for it.
bool glyph(unsigned code, Glyph& out);

// A stroked glyph: strokes of points relative to the glyph's origin, and its advance.
struct Stroke {
  std::vector<std::pair<int, int>> points;
};
struct StrokeGlyph {
  int left, right;  // horizontal extent, from the font's data
  std::vector<Stroke> strokes;
};
const StrokeGlyph* script_glyph(char c);  // nullptr for characters the font lacks

}  // namespace pc98::font
