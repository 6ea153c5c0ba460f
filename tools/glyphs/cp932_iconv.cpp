// SPDX-License-Identifier: GPL-2.0-or-later
#include "cp932_iconv.h"

#include <iconv.h>

#include <cstdio>

#include "pc98/jis_rows.h"
#include "pc98/table_files.h"

namespace glyphs {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The bytes in converts to, all of it consumed; false when iconv refuses.
  bool run(const char* in, size_t len, std::string& out) {
    char buf[16];
    char* src = const_cast<char*>(in);
    char* dst = buf;
    size_t src_left = len, dst_left = sizeof buf;
    size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
    bool flushed = iconv(cd_, nullptr, nullptr, &dst, &dst_left) != static_cast<size_t>(-1);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (r == static_cast<size_t>(-1) || !flushed || src_left != 0) return false;
    out.assign(buf, static_cast<size_t>(dst - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// The one character of a UTF-32LE result, or false.
bool one_char(const std::string& utf32, uint32_t& ch) {
  if (utf32.size() != 4) return false;
  ch = 0;
  for (int i = 3; i >= 0; --i)
    ch = ch << 8 | static_cast<unsigned char>(utf32[static_cast<size_t>(i)]);
  return true;
}

}  // namespace

bool cp932_from_iconv(Cp932Map& m, std::string& error) {
  Converter decode("UTF-32LE", "CP932"), encode("CP932", "UTF-32LE");
  if (!decode.ok() || !encode.ok()) {
    error = "this machine's iconv has no CP932";
    return false;
  }
  auto fits = [&](uint32_t ch, unsigned code) {
    if (ch < pc98::tables::kNoChar) return true;
    error = "iconv turns " + hex(code) + " into U+" + hex(ch) + ", past what the table holds";
    return false;
  };
  std::string out;
  uint32_t ch;
  for (unsigned b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    m.single[b] = pc98::tables::kNoChar;
    if (decode.run(&c, 1, out) && one_char(out, ch)) {
      if (!fits(ch, b)) return false;
      m.single[b] = static_cast<uint16_t>(ch);
    }
  }
  m.pair_char.assign(pc98::jis::kCodes, pc98::tables::kNoChar);
  for (unsigned lead = 0x80; lead < 0x100; ++lead)
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      char c[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (!decode.run(c, 2, out) || !one_char(out, ch)) continue;
      unsigned code = lead << 8 | trail;
      int i = pc98::jis::index_of(code);
      if (i < 0) {
        error = "iconv reads " + hex(code) + " as one character, but it is no Shift-JIS pair";
        return false;
      }
      if (!fits(ch, code)) return false;
      m.pair_char[static_cast<size_t>(i)] = static_cast<uint16_t>(ch);
    }
  m.to_code.clear();
  for (uint32_t u = 0; u <= 0x10FFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    char in[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), 0};
    if (!encode.run(in, 4, out) || out.empty() || out.size() > 2) continue;
    unsigned code = static_cast<unsigned char>(out[0]);
    if (out.size() == 2) code = code << 8 | static_cast<unsigned char>(out[1]);
    if (u >= pc98::tables::kNoChar) {
      error = "iconv turns U+" + hex(u) + " into " + hex(code) + ", past what the table holds";
      return false;
    }
    if (out.size() == 2 && pc98::jis::index_of(code) < 0) {
      error = "iconv turns U+" + hex(u) + " into " + hex(code) + ", which is no Shift-JIS pair";
      return false;
    }
    m.to_code.emplace_back(static_cast<uint16_t>(u), static_cast<uint16_t>(code));
  }
  return true;
}

}  // namespace glyphs
