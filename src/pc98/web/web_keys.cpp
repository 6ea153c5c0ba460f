// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/web/web_keys.h"

#include "pc98/keycodes.h"
#include "pc98/keymap.h"

namespace pc98::web {

namespace {

struct Place {
  std::string_view code;
  uint8_t pc98;
};

// Keys by their place, whatever the layout (the same places as the SDL host's map).
constexpr Place kPlaces[] = {
    {"Escape", K_ESC},
    {"Backspace", K_BS},
    {"Tab", K_TAB},
    {"Enter", K_RETURN},
    {"NumpadEnter", K_RETURN},
    {"Space", K_SPACE},
    {"Insert", K_INS},
    {"Delete", K_DEL},
    {"ArrowUp", K_UP},
    {"ArrowLeft", K_LEFT},
    {"ArrowRight", K_RIGHT},
    {"ArrowDown", K_DOWN},
    {"Home", K_HOME},
    {"End", K_HELP},
    {"PageDown", K_ROLL_UP},
    {"PageUp", K_ROLL_DOWN},
    {"Convert", K_XFER},     // 変換
    {"NonConvert", K_NFER},  // 無変換
    {"Pause", K_STOP},
    {"PrintScreen", K_COPY},
    {"NumpadSubtract", K_KP_MINUS},
    {"NumpadDivide", K_KP_DIV},
    {"NumpadMultiply", K_KP_MUL},
    {"NumpadAdd", K_KP_PLUS},
    {"NumpadEqual", K_KP_EQUALS},
    {"NumpadComma", K_KP_COMMA},
    {"NumpadDecimal", K_KP_PERIOD},
    {"Numpad0", K_KP0},
    {"Numpad1", K_KP1},
    {"Numpad2", K_KP2},
    {"Numpad3", K_KP3},
    {"Numpad4", K_KP4},
    {"Numpad5", K_KP5},
    {"Numpad6", K_KP6},
    {"Numpad7", K_KP7},
    {"Numpad8", K_KP8},
    {"Numpad9", K_KP9},
    // The rest of the main keyboard where a JIS keyboard has its keys.
    {"Equal", K_CARET},
    {"IntlYen", K_YEN},
    {"BracketLeft", K_AT},
    {"BracketRight", K_LEFT_BRACKET},
    {"Semicolon", K_SEMICOLON},
    {"Quote", K_COLON},
    {"Backslash", K_RIGHT_BRACKET},
    {"IntlBackslash", K_RIGHT_BRACKET},
    {"Comma", K_COMMA},
    {"Period", K_PERIOD},
    {"Slash", K_SLASH},
    {"IntlRo", K_UNDERSCORE},  // ろ
};

// "KeyA".."KeyZ": the letter's place, 0-25; -1 otherwise.
int letter_place(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3] - 'A';
  return -1;
}

int by_position(std::string_view code, bool keypad_digits) {
  for (const Place& p : kPlaces)
    if (p.code == code) return p.pc98;
  // "Digit0".."Digit9"
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return digit_key(code[5] - '0', keypad_digits);
  if (code == "Minus") return minus_key(keypad_digits);
  // "F1".."F10"
  if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= K_F10 - K_F1 + 1) return K_F1 + n - 1;
  }
  return -1;
}

}  // namespace

bool map_key(std::string_view code, std::string_view key, bool shift, bool keypad_digits,
             uint8_t& pc98, uint8_t& ch) {
  // Letters follow the layout, so that a command letter is the key labelled with it; a layout
  // without Latin letters keeps them by place.
  int letter = -1;
  bool upper = false;
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
    upper = key[0] <= 'Z';
    letter = (upper ? key[0] - 'A' : key[0] - 'a');
  } else if (int place = letter_place(code);
             place >= 0 && !(key.size() == 1 && key[0] >= 0x20 && key[0] <= 0x7E)) {
    letter = place;
    upper = shift;
  }
  if (letter >= 0) {
    pc98 = letter_key(letter);
    ch = static_cast<uint8_t>((upper ? 'A' : 'a') + letter);
    return true;
  }
  int mapped = by_position(code, keypad_digits);
  if (mapped < 0) return false;
  pc98 = static_cast<uint8_t>(mapped);
  ch = key_char(pc98);
  return true;
}

}  // namespace pc98::web
