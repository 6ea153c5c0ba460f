// SPDX-License-Identifier: GPL-2.0-or-later
// The base of every screen: a block of layout words, a line of graphics text placed by row and
// a one-line input field on the text screen.
#pragma once

#include <cstdint>

class Panel {
 public:
  void msay_y(int i, const char* text);  // text as line i: at (x, y + i * dy) in colour col
  void cinbox(int dr);                   // ten-column input field dr rows below y
  void getispmouse(int v) { ispmouse = static_cast<int16_t>(v); }

  int16_t x = 10;
  int16_t y = 5;
  int16_t w = 48;
  int16_t h = 0;
  int16_t dy = 0;
  int16_t r = 0;
  int16_t fillcol = 0;
  int16_t linecol = 0;
  int16_t shadowcol = 0;
  int16_t hilightcol = 0;
  int16_t col = 8;
  int16_t w2 = 16;
  int16_t ispmouse = 0;
};
