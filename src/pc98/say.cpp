// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/say.h"

#include <cstdio>

namespace pc98 {

namespace {

Translator g_translator;

}  // namespace

void set_translator(Translator t) { g_translator = t; }

const char* translated(const char* text) {
  return g_translator.one ? g_translator.one(text) : text;
}

const char* translated(const char* one, const char* many, unsigned long n) {
  if (g_translator.count) return g_translator.count(one, many, n);
  return n == 1 ? one : many;
}

void tell(const std::string& message) { std::fprintf(stderr, "koyomi: %s\n", message.c_str()); }

std::string fill(const char* text, const std::vector<std::string>& values) {
  std::string out;
  size_t next = 0;  // the value of the next plain %s
  for (const char* p = text; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    // %s, or %N$s for value N (from 1); anything else stands as written
    const char* q = p + 1;
    size_t n = 0;
    for (int digits = 0; digits < 2 && *q >= '0' && *q <= '9'; ++digits) n = n * 10 + (*q++ - '0');
    const bool numbered = n > 0 && *q == '$';
    if (numbered) ++q;
    if (*q != 's' || (q != p + 1 && !numbered)) {
      out += *p;
      continue;
    }
    const size_t index = numbered ? n - 1 : next++;
    if (index < values.size()) out += values[index];
    p = q;
  }
  return out;
}

}  // namespace pc98
