// SPDX-License-Identifier: GPL-2.0-or-later
// CP932 as this machine's iconv converts it, for the character table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {

struct Cp932Map {
  uint16_t single[256];
  std::vector<uint16_t> pair_char;                     // by double-byte index
  std::vector<std::pair<uint16_t, uint16_t>> to_code;  // character, code; by rising character
};

// Asks iconv about every single byte, every byte pair and every character. false with a
// message when iconv has no CP932 or answers outside what the table can hold.
bool cp932_from_iconv(Cp932Map& out, std::string& error);

}  // namespace glyphs
