// Glyphs of the built-in character set (GNU Unifont) and the stroked script font (Hershey).
#pragma once

#include <string>
#include <vector>

namespace pc98::font {

// Where the font files are read from. set_dirs points the loaders elsewhere (tests) and drops
// what was loaded, so the next load reads the new place.
inline constexpr const char* kUnifontDir = "/usr/share/unifont";
inline constexpr const char* kHersheyDir = "/usr/share/hershey-fonts";
void set_dirs(const std::string& unifont_dir, const std::string& hershey_dir);

// A 16-row bitmap glyph, 8 or 16 pixels wide; bit 15 of a row is its leftmost pixel.
struct Glyph {
  int width;
  unsigned short rows[16];
};

// Loads /usr/share/unifont/unifont_jp.hex (and unifont.hex for what it lacks). false with a
// message naming the Debian package when the files are missing.
bool load_glyphs(std::string& error);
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
// Loads the Hershey script font (scripts.jhf, else scriptc.jhf). false with a message naming the
// Debian package when missing.
bool load_script(std::string& error);
const StrokeGlyph* script_glyph(char c);  // nullptr for characters the font lacks

}  // namespace pc98::font
