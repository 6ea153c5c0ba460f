// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/keymap.h"

#include "pc98/keycodes.h"

namespace pc98 {

uint8_t key_char(uint8_t code) {
  // Rows of the main keyboard, from the digit 1 to the underscore key.
  static const char kMain[] =
      "1234567890-^\\\0\0"                            // K_1 to K_TAB (BS and TAB below)
      "qwertyuiop@[\0"                                // K_Q to K_RETURN (RETURN below)
      "asdfghjkl;:]"                                  // K_A to K_RIGHT_BRACKET
      "zxcvbnm,./_";                                  // K_Z to K_UNDERSCORE
  static const char kKeypad[] = "-/789*456+123=0,.";  // K_KP_MINUS to K_KP_PERIOD
  switch (code) {
    case K_ESC: return 0x1B;
    case K_BS: return 0x08;
    case K_TAB: return 0x09;
    case K_RETURN: return 0x0D;
    case K_SPACE: return ' ';
    case K_DEL: return 0x7F;
    default: break;
  }
  if (code >= K_1 && code <= K_UNDERSCORE) return static_cast<uint8_t>(kMain[code - K_1]);
  if (code >= K_KP_MINUS && code <= K_KP_PERIOD)
    return static_cast<uint8_t>(kKeypad[code - K_KP_MINUS]);
  return 0;
}

uint8_t letter_key(int letter) {
  static const uint8_t kLetters[26] = {K_A, K_B, K_C, K_D, K_E, K_F, K_G, K_H, K_I,
                                       K_J, K_K, K_L, K_M, K_N, K_O, K_P, K_Q, K_R,
                                       K_S, K_T, K_U, K_V, K_W, K_X, K_Y, K_Z};
  return kLetters[letter];
}

uint8_t digit_key(int digit, bool pad) {
  static const uint8_t kPad[10] = {K_KP0, K_KP1, K_KP2, K_KP3, K_KP4,
                                   K_KP5, K_KP6, K_KP7, K_KP8, K_KP9};
  if (pad) return kPad[digit];
  // The main row runs 1-9, then 0.
  if (digit == 0) return K_0;
  return static_cast<uint8_t>(K_1 + digit - 1);
}

uint8_t minus_key(bool pad) { return static_cast<uint8_t>(pad ? K_KP_MINUS : K_MINUS); }

}  // namespace pc98
