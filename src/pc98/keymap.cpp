#include "pc98/keymap.h"

#include "pc98/bios.h"

namespace pc98 {

uint8_t key_char(uint8_t code) {
  // Rows of the main keyboard, from code 0x01 (digit 1) to 0x33 (the underscore key).
  static const char kMain[] =
      "1234567890-^\\\0\0"  // 0x01-0x0F (BS and TAB below)
      "qwertyuiop@[\0"      // 0x10-0x1C (RETURN below)
      "asdfghjkl;:]"        // 0x1D-0x28
      "zxcvbnm,./_";        // 0x29-0x33
  static const char kKeypad[] = "-/789*456+123=0,.";  // 0x40-0x50
  switch (code) {
    case K_ESC: return 0x1B;
    case K_BS: return 0x08;
    case K_TAB: return 0x09;
    case K_RETURN: return 0x0D;
    case K_SPACE: return ' ';
    case K_DEL: return 0x7F;
    default: break;
  }
  if (code >= 0x01 && code <= 0x33) return static_cast<uint8_t>(kMain[code - 0x01]);
  if (code >= 0x40 && code <= 0x50) return static_cast<uint8_t>(kKeypad[code - 0x40]);
  return 0;
}

}  // namespace pc98
