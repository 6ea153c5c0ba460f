// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/str.h"

#include <cstring>

#include "pc98/sjis.h"

void Str::s_token(const char* text) {
  s_count = 0;
  pc98::copy_bounded(work, sizeof work, text ? text : "");
  // A trail byte is never a space, so the split can go byte by byte.
  const char* p = work;
  while (*p != '\0' && s_count < TOKEN_MAX) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char* end = p;
    while (*end != '\0' && *end != ' ') ++end;
    size_t len = static_cast<size_t>(end - p);
    std::memcpy(s_tok[s_count], p, len);
    s_tok[s_count][len] = '\0';
    ++s_count;
    p = end;
  }
}
