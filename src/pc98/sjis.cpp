// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/sjis.h"

#include <cstring>
#include <map>

#include "pc98/cp932.h"

namespace pc98 {

bool next_utf8(std::string_view s, size_t& i, char32_t& out) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = at(i);
  int more;
  char32_t ch;
  if (b < 0x80) {
    more = 0;
    ch = b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    more = 1;
    ch = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2;
    ch = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3;
    ch = b & 0x07;
  } else {
    return false;
  }
  if (i + static_cast<size_t>(more) >= s.size()) return false;
  for (int k = 1; k <= more; ++k) {
    unsigned char c = at(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) return false;
    ch = ch << 6 | (c & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (ch < kLeast[more] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  i += static_cast<size_t>(more) + 1;
  out = ch;
  return true;
}

namespace {

void put_utf8(char32_t ch, std::string& out) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {  // the table holds no character past U+FFFF
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

const char* sj(const char* utf8) {
  // Node-based map: the strings stay where they are for the whole run.
  static std::map<std::string, std::string, std::less<>> cache;
  auto it = cache.find(std::string_view(utf8));
  if (it == cache.end()) it = cache.emplace(utf8, to_sjis(utf8)).first;
  return it->second.c_str();
}

std::string to_sjis(std::string_view utf8, bool* ok) {
  std::string out;
  bool good = true;
  for (size_t i = 0; i < utf8.size();) {
    char32_t ch;
    unsigned code;
    if (!next_utf8(utf8, i, ch) || !cp932::from_unicode(ch, code)) {
      good = false;
      break;
    }
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  if (ok) *ok = good;
  return out;
}

std::string to_utf8(std::string_view sjis, bool* ok) {
  std::string out;
  bool good = true;
  for (size_t i = 0; i < sjis.size();) {
    auto b = static_cast<unsigned char>(sjis[i]);
    unsigned code = b;
    size_t n = 1;
    if (is_lead(b) && i + 1 < sjis.size()) {
      code = b << 8 | static_cast<unsigned char>(sjis[i + 1]);
      n = 2;
    }
    char32_t ch;
    if (!cp932::to_unicode(code, ch)) {
      good = false;
      break;
    }
    put_utf8(ch, out);
    i += n;
  }
  if (ok) *ok = good;
  return out;
}

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int char_bytes(const char* s) {
  if (*s == '\0') return 0;
  if (is_lead(static_cast<unsigned char>(s[0])) && s[1] != '\0') return 2;
  return 1;
}

size_t copy_bounded(char* dst, size_t cap, const char* src) {
  if (cap == 0) return 0;
  dst[0] = '\0';
  return append_bounded(dst, cap, src);
}

size_t append_bounded(char* dst, size_t cap, const char* src) {
  if (cap == 0) return 0;
  size_t used = strnlen(dst, cap);
  if (used >= cap) {  // not terminated: cut it first
    used = cap - 1;
    dst[used] = '\0';
  }
  size_t start = used;
  while (*src != '\0') {
    int n = char_bytes(src);
    if (used + static_cast<size_t>(n) > cap - 1) break;
    std::memcpy(dst + used, src, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    src += n;
  }
  dst[used] = '\0';
  return used - start;
}

}  // namespace pc98
