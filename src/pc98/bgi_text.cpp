// SPDX-License-Identifier: GPL-2.0-or-later
// Text on the graphics page: the Shift-JIS bitmap font and the stroked script font, font
// registration and the trace of every string drawn.
#include <algorithm>
#include <cmath>
#include <string>

#include "pc98/bgi.h"
#include "pc98/font.h"
#include "pc98/gfx_state.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace pc98 {

BgiDriver pc98_driver{"PC98"};
BgiFont script_font{"SCRIPT"};

namespace {

using gfx::state;

constexpr int kMaxCharSize = 10;
// Hershey's script runs wider than the stroked script the screens were laid out for; drawn
// condensed, the words keep the height and fit the boxes made for them.
constexpr double kScriptCondense = 0.8;
constexpr int kScriptNaturalSize = 4;  // the size at which one font unit is one pixel high

struct Sizes {
  int bitmap;     // default font: pixels per glyph pixel
  double sx, sy;  // script font: pixels per font unit
};

Sizes sizes() {
  const gfx::State& s = state();
  Sizes z{std::max(s.charsize, 1), 0, 0};
  if (s.charsize == USER_CHAR_SIZE) {
    z.sx = static_cast<double>(s.user_mx) / s.user_dx;
    z.sy = static_cast<double>(s.user_my) / s.user_dy;
  } else {
    z.sx = z.sy = static_cast<double>(s.charsize) / kScriptNaturalSize;
  }
  z.sx *= kScriptCondense;
  return z;
}

// The script font's vertical extent over all its glyphs, in font units.
void script_extent(int& top, int& bottom) {
  top = 0;
  bottom = 0;
  bool any = false;
  for (int c = 32; c < 128; ++c) {
    const font::StrokeGlyph* g = font::script_glyph(static_cast<char>(c));
    if (!g) continue;
    for (const auto& stroke : g->strokes)
      for (auto [x, y] : stroke.points) {
        (void)x;
        top = any ? std::min(top, y) : y;
        bottom = any ? std::max(bottom, y) : y;
        any = true;
      }
  }
}

double script_advance(const char* text, double sx) {
  double w = 0;
  for (const char* p = text; *p; ++p)
    if (const font::StrokeGlyph* g = font::script_glyph(*p)) w += (g->right - g->left) * sx;
  return w;
}

long to_pixel(double v) { return std::lround(std::clamp(v, -1e9, 1e9)); }

void draw_script(int x, int y, const char* text, uint8_t colour) {
  Sizes z = sizes();
  int top, bottom;
  script_extent(top, bottom);
  double pen = x;
  for (const char* p = text; *p; ++p) {
    const font::StrokeGlyph* g = font::script_glyph(*p);
    if (!g) continue;
    double ox = pen - g->left * z.sx;
    for (const auto& stroke : g->strokes) {
      const auto& pts = stroke.points;
      auto px = [&](size_t i) { return to_pixel(ox + pts[i].first * z.sx); };
      auto py = [&](size_t i) { return to_pixel(y + (pts[i].second - top) * z.sy); };
      if (pts.size() == 1) gfx::plot(px(0), py(0), colour);
      for (size_t i = 1; i < pts.size(); ++i)
        gfx::draw_line(px(i - 1), py(i - 1), px(i), py(i), NORM_WIDTH, colour);
    }
    pen += (g->right - g->left) * z.sx;
  }
}

void draw_bitmap(int x, int y, const char* text, uint8_t colour) {
  int size = sizes().bitmap;
  long pen = x;
  for (const char* p = text; *p;) {
    int n = char_bytes(p);
    auto lead = static_cast<unsigned char>(p[0]);
    unsigned code = n == 2 ? (lead << 8 | static_cast<unsigned char>(p[1])) : lead;
    int slot = n == 2 ? 16 : 8;
    font::Glyph g;
    if (font::glyph(code, g)) {
      for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < g.width; ++col) {
          if (!(g.rows[row] & (0x8000 >> col))) continue;
          long bx = pen + static_cast<long>(col) * size, by = y + static_cast<long>(row) * size;
          for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) gfx::plot(bx + i, by + j, colour);
        }
      }
    }
    pen += static_cast<long>(slot) * size;
    p += n;
  }
}

// The trace's form of a string: UTF-8 with " and \ escaped.
std::string quoted(const char* text) {
  bool ok = true;
  std::string utf8 = to_utf8(text, &ok);
  if (!ok) {  // convert what can be converted, one character at a time
    utf8.clear();
    for (const char* p = text; *p;) {
      int n = char_bytes(p);
      bool one_ok = true;
      std::string one = to_utf8(std::string_view(p, static_cast<size_t>(n)), &one_ok);
      utf8 += one_ok ? one : "\xEF\xBF\xBD";
      p += n;
    }
  }
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The callers' style number of the current text style.
int style_number() {
  const gfx::State& s = state();
  if (s.font == SCRIPT_FONT) return 7;
  return std::max(s.charsize, 1) - 1;
}

}  // namespace

int registerfarbgidriver(BgiDriver& driver) {
  (void)driver;
  std::string error;
  if (!font::load(error)) {
    tell(error);
    state().error = grFileNotFound;
    return grFileNotFound;
  }
  return 0;
}

// Both fonts are in one table: the driver's registration has said why it is missing.
int registerbgifont(BgiFont& font) {
  (void)font;
  std::string error;
  if (!font::load(error)) {
    state().error = grFontNotFound;
    return grFontNotFound;
  }
  return SCRIPT_FONT;
}

void settextstyle(int font, int direction, int charsize) {
  (void)direction;  // text is only ever horizontal
  gfx::State& s = state();
  s.charsize = charsize == USER_CHAR_SIZE ? USER_CHAR_SIZE : std::clamp(charsize, 1, kMaxCharSize);
  s.font = DEFAULT_FONT;
  if (font == SCRIPT_FONT) {
    std::string error;
    if (font::load(error))
      s.font = SCRIPT_FONT;
    else
      s.error = grFontNotFound;
  } else if (font != DEFAULT_FONT) {
    s.error = grFontNotFound;
  }
}

void setusercharsize(int multx, int divx, int multy, int divy) {
  if (multx < 0 || multy < 0 || divx <= 0 || divy <= 0) return;
  gfx::State& s = state();
  // Kept within the largest character size.
  s.user_mx = static_cast<int>(std::min<long>(multx, static_cast<long>(divx) * kMaxCharSize));
  s.user_dx = divx;
  s.user_my = static_cast<int>(std::min<long>(multy, static_cast<long>(divy) * kMaxCharSize));
  s.user_dy = divy;
}

void moveto(int x, int y) {
  state().cp_x = x;
  state().cp_y = y;
}

int textwidth(const char* text) {
  if (!text) return 0;
  Sizes z = sizes();
  if (state().font == SCRIPT_FONT) return static_cast<int>(std::lround(script_advance(text, z.sx)));
  long w = 0;
  for (const char* p = text; *p;) {
    int n = char_bytes(p);
    w += (n == 2 ? 16 : 8) * z.bitmap;
    p += n;
  }
  return static_cast<int>(std::min<long>(w, 1L << 30));
}

int textheight(const char* text) {
  (void)text;
  Sizes z = sizes();
  if (state().font == SCRIPT_FONT) {
    int top, bottom;
    script_extent(top, bottom);
    return static_cast<int>(std::lround((bottom - top) * z.sy));
  }
  return 16 * z.bitmap;
}

namespace {

void text_at(int x, int y, const char* text) {
  const gfx::State& s = state();
  trace("text " + std::to_string(s.active) + " " + std::to_string(x) + " " + std::to_string(y) +
        " " + std::to_string(s.colour) + " " + std::to_string(style_number()) + " " + quoted(text));
  uint8_t colour = gfx::colour_bits(s.colour);
  if (s.font == SCRIPT_FONT)
    draw_script(x, y, text, colour);
  else
    draw_bitmap(x, y, text, colour);
}

}  // namespace

void outtext(const char* text) {
  if (!text) return;
  gfx::State& s = state();
  text_at(s.cp_x, s.cp_y, text);
  long x = static_cast<long>(s.cp_x) + textwidth(text);
  s.cp_x = static_cast<int>(std::clamp<long>(x, -(1L << 30), 1L << 30));
}

// As BGI's, it leaves the current position where it was.
void outtextxy(int x, int y, const char* text) {
  if (text) text_at(x, y, text);
}

}  // namespace pc98
