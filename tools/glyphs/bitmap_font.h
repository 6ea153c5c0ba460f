// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph sources: bitmap fonts read through FreeType (PCF, gzipped or not) and GNU Unifont's
// .hex files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glyphs {

// 16 rows, bit 15 leftmost; width 8 or 16.
struct Bitmap {
  int width = 0;
  uint16_t rows[16] = {};
};

// A 16-dot bitmap font by the codes of its own encoding (JIS for the Shinonome fonts).
class PcfFont {
 public:
  PcfFont();
  ~PcfFont();
  PcfFont(const PcfFont&) = delete;
  PcfFont& operator=(const PcfFont&) = delete;

  bool open(const std::string& path, std::string& error);
  // The glyph of code in a cell width dots wide and 16 high; false when the font has none.
  bool glyph(unsigned code, int width, Bitmap& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads the glyphs of the characters want marks (by code point, plane 0) from a .hex file
// ("XXXX:" and 32 or 64 hex digits a line) into out, keeping those already there.
// false: the file cannot be read.
bool read_hex(const std::string& path, const std::vector<bool>& want,
              std::map<uint32_t, Bitmap>& out);

}  // namespace glyphs
