// The built-in character set: GNU Unifont glyphs indexed by Shift-JIS code.
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/font.h"
#include "pc98/font_files.h"

namespace pc98::font {

namespace {

std::string g_unifont_dir = kUnifontDir;
std::string g_hershey_dir = kHersheyDir;

constexpr unsigned kCodes = 0x10000;  // single bytes and lead << 8 | trail
constexpr unsigned kBmp = 0x10000;    // Unifont's .hex files hold plane 0

bool g_loaded = false;
std::vector<Glyph> g_glyphs;  // by Shift-JIS code; width 0: none

// Unicode code point of every Shift-JIS code (0: not a character).
std::vector<uint32_t> cp932_table() {
  std::vector<uint32_t> uni(kCodes, 0);
  for (unsigned c = 0x20; c < 0x7F; ++c) uni[c] = c;
  for (unsigned c = 0xA1; c <= 0xDF; ++c) uni[c] = 0xFF61 + (c - 0xA1);  // half-width kana
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return uni;
  auto convert = [&](const char* in, size_t len) -> uint32_t {
    char* src = const_cast<char*>(in);
    uint32_t out[2] = {0, 0};
    char* dst = reinterpret_cast<char*>(out);
    size_t src_left = len, dst_left = sizeof out;
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) || src_left != 0 ||
        dst_left != sizeof out - 4) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      return 0;
    }
    return out[0];
  };
  // The single bytes follow CP932 too (0x5C and 0x7E as iconv maps them).
  for (unsigned c = 0x20; c < 0x7F; ++c) {
    char b = static_cast<char>(c);
    if (uint32_t u = convert(&b, 1)) uni[c] = u;
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      uni[lead << 8 | trail] = convert(b, 2);
    }
  }
  iconv_close(cd);
  // The user-defined area has no glyphs of its own.
  for (auto& u : uni)
    if (u >= 0xE000 && u <= 0xF8FF) u = 0;
  return uni;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the glyphs of the code points marked in want from a .hex file ("XXXX:" and 32 or 64
// hex digits a line) into by_code, skipping what is already there. false: file unreadable.
bool read_hex(const std::string& path, const std::vector<uint8_t>& want,
              std::vector<Glyph>& by_code) {
  std::string text;
  if (!detail::read_file(path, text)) return false;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    unsigned cp = 0;
    const char* q = p;
    for (int d; q < eol && (d = hex_digit(*q)) >= 0; ++q)
      cp = q - p < 6 ? cp << 4 | static_cast<unsigned>(d) : kBmp;
    if (q < eol && *q == ':' && cp < kBmp && want[cp] && by_code[cp].width == 0) {
      const char* hex = q + 1;
      size_t digits = 0;
      while (hex + digits < eol && hex_digit(hex[digits]) >= 0) ++digits;
      if (digits == 32 || digits == 64) {
        Glyph g{};
        g.width = digits == 64 ? 16 : 8;
        int per_row = g.width / 4;
        for (int row = 0; row < 16; ++row) {
          unsigned v = 0;
          for (int k = 0; k < per_row; ++k) v = v << 4 | static_cast<unsigned>(hex_digit(hex[row * per_row + k]));
          g.rows[row] = static_cast<unsigned short>(g.width == 8 ? v << 8 : v);
        }
        by_code[cp] = g;
      }
    }
    p = eol + 1;
  }
  return true;
}

}  // namespace

namespace detail {

const std::string& unifont_dir() { return g_unifont_dir; }
const std::string& hershey_dir() { return g_hershey_dir; }

void drop_glyphs() {
  g_loaded = false;
  g_glyphs.clear();
}

}  // namespace detail

void set_dirs(const std::string& unifont_dir, const std::string& hershey_dir) {
  g_unifont_dir = unifont_dir;
  g_hershey_dir = hershey_dir;
  detail::drop_glyphs();
  detail::drop_script();
}

bool load_glyphs(std::string& error) {
  if (g_loaded) return true;
  std::vector<uint32_t> uni = cp932_table();
  std::vector<uint8_t> want(kBmp, 0);
  for (uint32_t u : uni)
    if (u != 0 && u < kBmp) want[u] = 1;
  std::vector<Glyph> by_code(kBmp, Glyph{0, {}});
  // The Japanese glyph shapes first; the plain file fills in what they lack.
  std::string jp = g_unifont_dir + "/unifont_jp.hex";
  std::string base = g_unifont_dir + "/unifont.hex";
  bool have_jp = read_hex(jp, want, by_code);
  bool have_base = read_hex(base, want, by_code);
  if (!have_jp && !have_base) {
    error = "cannot read the glyph file " + jp + " (install the Debian package unifont)";
    return false;
  }
  g_glyphs.assign(kCodes, Glyph{0, {}});
  for (unsigned c = 0; c < kCodes; ++c)
    if (uni[c] != 0 && uni[c] < kBmp) g_glyphs[c] = by_code[uni[c]];
  g_loaded = true;
  return true;
}

bool glyph(unsigned code, Glyph& out) {
  if (!g_loaded || code >= kCodes || g_glyphs[code].width == 0) return false;
  out = g_glyphs[code];
  return true;
}

}  // namespace pc98::font
