// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/messages.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "pc98/fs.h"
#include "pc98/say.h"

namespace server::messages {

namespace {

constexpr uint32_t kMoMagic = 0x950412de;

std::unordered_map<std::string, std::string> g_catalogue;

uint32_t word(const std::string& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The string at a table entry (length, offset), or false when it lies outside the file.
bool entry(const std::string& b, size_t at, std::string& out) {
  uint32_t len = word(b, at), off = word(b, at + 4);
  if (static_cast<size_t>(off) + len > b.size()) return false;
  out.assign(b, off, len);
  return true;
}

const char* one(const char* text) {
  auto it = g_catalogue.find(text);
  return it == g_catalogue.end() || it->second.empty() ? text : it->second.c_str();
}

// Japanese has one form for every count: the first translation.
const char* count(const char* singular, const char* plural, unsigned long n) {
  std::string key = std::string(singular) + '\0' + plural;
  auto it = g_catalogue.find(key);
  if (it == g_catalogue.end() || it->second.empty()) return n == 1 ? singular : plural;
  return it->second.c_str();
}

}  // namespace

bool start_japanese(const std::string& locale_dir) {
  std::string b;
  if (!pc98::fs::read_file(locale_dir + "/ja/LC_MESSAGES/koyomi.mo", b)) return false;
  if (word(b, 0) != kMoMagic) return false;
  uint32_t n = word(b, 8), originals = word(b, 12), translations = word(b, 16);
  for (uint32_t k = 0; k < n; ++k) {
    std::string from, to;
    if (!entry(b, originals + 8 * size_t{k}, from) || !entry(b, translations + 8 * size_t{k}, to))
      return false;
    // Of a counted message only the first form (up to its NUL) is used.
    to.resize(std::strlen(to.c_str()));
    if (!from.empty()) g_catalogue.emplace(std::move(from), std::move(to));
  }
  pc98::set_translator({one, count});
  return true;
}

}  // namespace server::messages
