// SPDX-License-Identifier: GPL-2.0-or-later
// The run-time tables the build makes (tools/glyphs) and the machine reads at start: names,
// marks and layout. Numbers are little-endian.
//
// glyphs.bin: the Shift-JIS bitmap font and the stroked script font.
//   16 bytes     kGlyphMark
//   256          1 where a single byte has a glyph
//   256 x 16     the single bytes' glyphs, 8 x 16: a byte a row, bit 7 leftmost
//   kCodes x 2   the glyph of each double-byte index (jis_rows.h): 0 none, n the nth below
//   4            how many double-byte glyphs follow
//   count x 32   16 x 16 glyphs: two bytes a row, left half first, bit 7 leftmost
//   1            how many script glyphs follow, for the characters from kScriptFirst on
//   per glyph    left, right (signed bytes), stroke count; per stroke its point count and
//                the points as signed bytes x, y
//
// cp932.bin: Shift-JIS (CP932) and Unicode, as the build machine's iconv converts them.
//   16 bytes     kCp932Mark
//   256 x 2      the character of each single byte (kNoChar: none)
//   kCodes x 2   the character of each double-byte index
//   4            how many pairs follow
//   count x 4    character, code: what each character converts to, by rising character; a
//                single byte's code is below 0x100
#pragma once

#include <cstdint>

namespace pc98::tables {

inline constexpr const char* kGlyphFile = "glyphs.bin";
inline constexpr const char* kCp932File = "cp932.bin";
inline constexpr int kMarkBytes = 16;
inline constexpr char kGlyphMark[kMarkBytes + 1] = "koyomi glyphs 1\n";
inline constexpr char kCp932Mark[kMarkBytes + 1] = "koyomi cp932  1\n";
inline constexpr uint16_t kNoChar = 0xFFFF;
inline constexpr int kScriptFirst = 32;

}  // namespace pc98::tables
