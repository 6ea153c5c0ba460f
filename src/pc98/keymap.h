// SPDX-License-Identifier: GPL-2.0-or-later
// The character byte each PC-98 key gives, and the keys the hosts' key maps share.
#pragma once

#include <cstdint>

namespace pc98 {

// The character of a key code without shift (JIS layout of the PC-98 keyboard): letters in
// lower case, digits, punctuation, CR, BS, TAB, ESC, DEL; 0 for keys without one (cursor keys,
// HOME/CLR, HELP, function keys).
uint8_t key_char(uint8_t code);

// The key of letter 0-25 (a-z).
uint8_t letter_key(int letter);
// The key of digit 0-9 and of the minus: on the main row, or on the ten-key pad when pad.
uint8_t digit_key(int digit, bool pad);
uint8_t minus_key(bool pad);

}  // namespace pc98
