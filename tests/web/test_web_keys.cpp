// SPDX-License-Identifier: GPL-2.0-or-later
// The web host's key map: browser key presses and the PC-98 keys they must give.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "pc98/keycodes.h"
#include "pc98/web/web_keys.h"

namespace {

struct Press {
  const char* code;  // KeyboardEvent.code
  const char* key;   // KeyboardEvent.key
  bool shift;
  bool keypad_digits;
  int pc98;  // -1: no PC-98 key
  int ch;
};

void PrintTo(const Press& p, std::ostream* os) {
  *os << p.code << " '" << p.key << "'" << (p.shift ? " shift" : "")
      << (p.keypad_digits ? "" : " pc98-digits");
}

// The code, the letter or digit the key types, Shift, and the strict digit mapping.
std::string case_name(const Press& p) {
  std::string name = p.code;
  std::string key = p.key;
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) name += "_" + key;
  if (p.shift) name += "Shift";
  if (!p.keypad_digits) name += "Pc98Digits";
  return name;
}

class WebKeys : public ::testing::TestWithParam<Press> {};

TEST_P(WebKeys, GiveThePc98KeyOfTheirPlace) {
  const Press& p = GetParam();
  uint8_t code = 0xEE, ch = 0xEE;
  bool mapped = pc98::web::map_key(p.code, p.key, p.shift, p.keypad_digits, code, ch);
  ASSERT_EQ(mapped, p.pc98 >= 0);
  if (!mapped) return;
  EXPECT_EQ(code, p.pc98);
  EXPECT_EQ(ch, p.ch);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, WebKeys,
    ::testing::Values(
        // The keys the program reads, and the ten-key pad.
        Press{"Enter", "Enter", false, true, pc98::K_RETURN, 0x0D},
        Press{"NumpadEnter", "Enter", false, true, pc98::K_RETURN, 0x0D},
        Press{"Escape", "Escape", false, true, pc98::K_ESC, 0x1B},
        Press{"Backspace", "Backspace", false, true, pc98::K_BS, 0x08},
        Press{"Delete", "Delete", false, true, pc98::K_DEL, 0x7F},
        Press{"Home", "Home", false, true, pc98::K_HOME, 0},
        Press{"ArrowUp", "ArrowUp", false, true, pc98::K_UP, 0},
        Press{"ArrowLeft", "ArrowLeft", false, true, pc98::K_LEFT, 0},
        Press{"Numpad7", "7", false, true, pc98::K_KP7, '7'},
        Press{"Numpad0", "Insert", false, false, pc98::K_KP0, '0'},  // Num Lock off: still the pad
        Press{"NumpadSubtract", "-", false, true, pc98::K_KP_MINUS, '-'},
        Press{"F10", "F10", false, true, pc98::K_F10, 0},
        // Main-row digits and minus: the ten-key pad by default, their own codes when asked.
        Press{"Digit1", "1", false, true, pc98::K_KP1, '1'},
        Press{"Digit0", "0", false, true, pc98::K_KP0, '0'},
        Press{"Minus", "-", false, true, pc98::K_KP_MINUS, '-'},
        Press{"Digit1", "1", false, false, pc98::K_1, '1'},
        Press{"Digit0", "0", false, false, pc98::K_0, '0'},
        Press{"Minus", "-", false, false, pc98::K_MINUS, '-'},
        // Letters as the layout labels them; by place on a layout without Latin letters.
        Press{"KeyQ", "q", false, true, pc98::K_Q, 'q'},
        Press{"KeyA", "q", false, true, pc98::K_Q, 'q'},  // AZERTY: the key labelled Q
        Press{"KeyQ", "Q", true, true, pc98::K_Q, 'Q'},
        Press{"KeyX", "ち", false, true, pc98::K_X, 'x'},
        Press{"KeyX", "ち", true, true, pc98::K_X, 'X'},
        // JIS places of the rest of the main keyboard.
        Press{"BracketLeft", "[", false, true, pc98::K_AT, '@'},
        Press{"IntlRo", "\\", false, true, pc98::K_UNDERSCORE, '_'},
        // Keys the PC-98 keyboard does not have.
        Press{"ShiftLeft", "Shift", true, true, -1, 0}, Press{"F12", "F12", false, true, -1, 0},
        Press{"Unidentified", "Unidentified", false, true, -1, 0}),
    [](const auto& p) { return case_name(p.param); });

}  // namespace
