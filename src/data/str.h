// SPDX-License-Identifier: GPL-2.0-or-later
// Splits a word group into its words.
#pragma once

#include <cstdint>

#include "data/d_file.h"

constexpr int TOKEN_MAX = 18;

class Str {
 public:
  // Words separated by runs of half-width spaces; the full-width space belongs to a word.
  // Text beyond 126 bytes and words beyond the table are dropped.
  void s_token(const char* text);

  char work[LINE_SIZE] = {};
  int16_t s_count = 0;
  char s_tok[TOKEN_MAX][LINE_SIZE] = {};
};
