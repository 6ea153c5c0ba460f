// SPDX-License-Identifier: GPL-2.0-or-later
#include "bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>

namespace glyphs {

struct PcfFont::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  int ascent = 0;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

PcfFont::PcfFont() : impl_(std::make_unique<Impl>()) {}
PcfFont::~PcfFont() = default;

bool PcfFont::open(const std::string& path, std::string& error) {
  Impl& f = *impl_;
  if (FT_Init_FreeType(&f.lib) != 0) {
    error = "FreeType does not start";
    return false;
  }
  if (FT_New_Face(f.lib, path.c_str(), 0, &f.face) != 0) {
    error = "FreeType cannot read the font " + path;
    return false;
  }
  // A bitmap font of one size, whose only character map is its own encoding.
  if (f.face->num_fixed_sizes < 1 || f.face->num_charmaps < 1 || FT_Select_Size(f.face, 0) != 0 ||
      FT_Set_Charmap(f.face, f.face->charmaps[0]) != 0) {
    error = "the font " + path + " is no bitmap font with a character map";
    return false;
  }
  f.ascent = static_cast<int>(f.face->size->metrics.ascender >> 6);
  return true;
}

bool PcfFont::glyph(unsigned code, int width, Bitmap& out) {
  FT_Face face = impl_->face;
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return false;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  out = Bitmap{width, {}};
  int top = impl_->ascent - g->bitmap_top;
  for (unsigned r = 0; r < b.rows; ++r) {
    int y = top + static_cast<int>(r);
    if (y < 0 || y >= 16) continue;
    const unsigned char* line = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
    for (unsigned c = 0; c < b.width; ++c) {
      int x = g->bitmap_left + static_cast<int>(c);
      if (x < 0 || x >= width || !(line[c / 8] & (0x80 >> (c % 8)))) continue;
      out.rows[y] = static_cast<uint16_t>(out.rows[y] | 0x8000u >> x);
    }
  }
  return true;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool read_hex(const std::string& path, const std::vector<bool>& want,
              std::map<uint32_t, Bitmap>& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) continue;
    uint32_t cp = 0;
    bool digits_ok = true;
    for (size_t i = 0; i < colon; ++i) {
      int d = hex_digit(line[i]);
      digits_ok = digits_ok && d >= 0;
      cp = cp << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    if (!digits_ok || cp >= want.size() || !want[cp] || out.count(cp)) continue;
    std::string hex = line.substr(colon + 1);
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    if (hex.size() != 32 && hex.size() != 64) continue;
    Bitmap g{hex.size() == 64 ? 16 : 8, {}};
    int per_row = g.width / 4;
    bool ok = true;
    for (int row = 0; row < 16; ++row) {
      unsigned v = 0;
      for (int k = 0; k < per_row; ++k) {
        int d = hex_digit(hex[static_cast<size_t>(row * per_row + k)]);
        ok = ok && d >= 0;
        v = v << 4 | static_cast<unsigned>(d < 0 ? 0 : d);
      }
      g.rows[row] = static_cast<uint16_t>(g.width == 8 ? v << 8 : v);
    }
    if (ok) out[cp] = g;
  }
  return !in.bad();
}

}  // namespace glyphs
