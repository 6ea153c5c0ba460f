#include "pc98/keymap.h"

#include "pc98/keycodes.h"

namespace pc98 {

uint8_t key_char(uint8_t code) {
  // Rows of the main keyboard, from the digit 1 to the underscore key.
  static const char kMain[] =
      "1234567890-^\\\0\0"  // K_1 to K_TAB (BS and TAB below)
      "qwertyuiop@[\0"      // K_Q to K_RETURN (RETURN below)
      "asdfghjkl;:]"        // K_A to K_RIGHT_BRACKET
      "zxcvbnm,./_";        // K_Z to K_UNDERSCORE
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
  if (code >= K_KP_MINUS && code <= K_KP_PERIOD) return static_cast<uint8_t>(kKeypad[code - K_KP_MINUS]);
  return 0;
}

}  // namespace pc98
