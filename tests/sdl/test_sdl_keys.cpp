// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's key map, the learner's whole input path: each host key and the PC-98 code and
// character it gives, and whether it comes as text too while the line input reads. No window
// is opened: key events are made up as SDL would deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "pc98/sdl/sdl_host.h"
#include "pc98/sdl/sdl_parts.h"
#include "support/params.h"

namespace {

constexpr bool kPc98Digits = true;  // --pc98-digits

struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  uint16_t mod;
  bool pc98_digits;
  uint8_t code, ch;  // what the PC-98 keyboard gives
  bool text;         // whether the press also arrives as text input
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

SDL_Keysym keysym(const KeyCase& c) {
  SDL_Keysym k{};
  k.scancode = c.scancode;
  k.sym = c.sym;
  k.mod = c.mod;
  return k;
}

// Codes in hex as the PC-98 keyboard numbers its keys, so that the table checks the names too.
const KeyCase kMapped[] = {
    // Letters follow the host layout's labels; the character follows Shift, Caps Lock and Ctrl.
    {"LetterA", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, false, 0x1D, 'a', true},
    {"LetterZ", SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, false, 0x29, 'z', true},
    {"LetterQ", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, false, 0x10, 'q', true},
    {"ShiftedLetter", SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, false, 0x1E, 'S', true},
    {"CapsLockLetter", SDL_SCANCODE_X, SDLK_x, KMOD_CAPS, false, 0x2A, 'X', true},
    {"ShiftUndoesCapsLock", SDL_SCANCODE_X, SDLK_x, KMOD_CAPS | KMOD_RSHIFT, false, 0x2A, 'x',
     true},
    {"CtrlLetter", SDL_SCANCODE_R, SDLK_r, KMOD_LCTRL, false, 0x13, 0x12, false},
    {"AzertyAOnTheQPlace", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, false, 0x1D, 'a', true},
    {"NonLatinLayoutByPlace", SDL_SCANCODE_M, 0x43C, KMOD_NONE, false, 0x2F, 'm', true},
    // The main-row digits and minus are the ten-key pad's, for years on keyboards without a pad;
    // under --pc98-digits they are the main-row keys of the PC-98.
    {"Digit1IsKeypad1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, false, 0x4A, '1', true},
    {"Digit5IsKeypad5", SDL_SCANCODE_5, SDLK_5, KMOD_NONE, false, 0x47, '5', true},
    {"Digit9IsKeypad9", SDL_SCANCODE_9, SDLK_9, KMOD_NONE, false, 0x44, '9', true},
    {"Digit0IsKeypad0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, false, 0x4E, '0', true},
    {"MinusIsKeypadMinus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, false, 0x40, '-', true},
    {"Pc98Digit1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, kPc98Digits, 0x01, '1', true},
    {"Pc98Digit9", SDL_SCANCODE_9, SDLK_9, KMOD_NONE, kPc98Digits, 0x09, '9', true},
    {"Pc98Digit0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, kPc98Digits, 0x0A, '0', true},
    {"Pc98Minus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, kPc98Digits, 0x0B, '-', true},
    {"Pc98DigitsLeaveLetters", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, kPc98Digits, 0x1D, 'a', true},
    // The ten-key pad: digits and the point type text only with Num Lock, the operators always.
    {"Keypad0", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, false, 0x4E, '0', false},
    {"Keypad7", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, false, 0x42, '7', false},
    {"Keypad3NumLock", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM, false, 0x4C, '3', true},
    {"KeypadPeriod", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, false, 0x50, '.', false},
    {"KeypadMinus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, false, 0x40, '-', true},
    {"KeypadDivide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, false, 0x41, '/', true},
    {"KeypadMultiply", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, false, 0x45, '*',
     true},
    {"KeypadPlus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, false, 0x49, '+', true},
    {"KeypadEquals", SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, KMOD_NUM, false, 0x4D, '=', true},
    {"KeypadComma", SDL_SCANCODE_KP_COMMA, SDLK_KP_COMMA, KMOD_NUM, false, 0x4F, ',', true},
    {"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, false, 0x1C, 0x0D, false},
    // Editing and cursor keys.
    {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, 0x1C, 0x0D, false},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false, 0x00, 0x1B, false},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, false, 0x0E, 0x08, false},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, false, 0x0F, 0x09, false},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, false, 0x34, ' ', true},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, false, 0x38, 0, false},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, false, 0x39, 0x7F, false},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, false, 0x3A, 0, false},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, false, 0x3B, 0, false},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, false, 0x3C, 0, false},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, false, 0x3D, 0, false},
    {"HomeIsHomeClr", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, false, 0x3E, 0, false},
    {"EndIsHelp", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, false, 0x3F, 0, false},
    {"PageDownIsRollUp", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, false, 0x36, 0, false},
    {"PageUpIsRollDown", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, false, 0x37, 0, false},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, false, 0x62, 0, false},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, false, 0x6B, 0, false},
    {"PauseIsStop", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, false, 0x60, 0, false},
    {"PrintScreenIsCopy", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, false, 0x61, 0,
     false},
    {"HenkanIsXfer", SDL_SCANCODE_INTERNATIONAL4, 0, KMOD_NONE, false, 0x35, 0, false},
    {"MuhenkanIsNfer", SDL_SCANCODE_INTERNATIONAL5, 0, KMOD_NONE, false, 0x51, 0, false},
    // The rest of the main keyboard where the JIS keyboard has its keys.
    {"EqualsIsCaret", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE, false, 0x0C, '^', true},
    {"Yen", SDL_SCANCODE_INTERNATIONAL3, 0xA5, KMOD_NONE, false, 0x0D, '\\', true},
    {"LeftBracketIsAt", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_NONE, false, 0x1A, '@',
     true},
    {"RightBracketIsLeftBracket", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_NONE, false,
     0x1B, '[', true},
    {"Semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NONE, false, 0x26, ';', true},
    {"ApostropheIsColon", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_NONE, false, 0x27, ':', true},
    {"BackslashIsRightBracket", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_NONE, false, 0x28, ']',
     true},
    {"NonUsHashIsRightBracket", SDL_SCANCODE_NONUSHASH, SDLK_HASH, KMOD_NONE, false, 0x28, ']',
     true},
    {"Comma", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_NONE, false, 0x30, ',', true},
    {"Period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_NONE, false, 0x31, '.', true},
    {"Slash", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_NONE, false, 0x32, '/', true},
    {"RoIsUnderscore", SDL_SCANCODE_INTERNATIONAL1, 0, KMOD_NONE, false, 0x33, '_', true},
    // A command key with the window system's own modifier is no text.
    {"GuiDigit", SDL_SCANCODE_2, SDLK_2, KMOD_LGUI, kPc98Digits, 0x02, '2', false},
};

class MappedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MappedKeys, GiveTheirPc98CodeAndCharacter) {
  const KeyCase& c = GetParam();
  uint8_t code = 0xEE, ch = 0xEE;
  ASSERT_TRUE(pc98::sdl::map_key(keysym(c), c.pc98_digits, code, ch));
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(ch, c.ch);
  EXPECT_EQ(pc98::sdl::gives_text(keysym(c), ch), c.text);
}

INSTANTIATE_TEST_SUITE_P(Sdl, MappedKeys, ::testing::ValuesIn(kMapped), test_support::CaseName());

// Keys the PC-98 keyboard does not have give nothing (F11 is the host's full-screen key).
TEST(UnmappedKeys, GiveNothing) {
  const SDL_Scancode none[] = {SDL_SCANCODE_LSHIFT,   SDL_SCANCODE_RCTRL,       SDL_SCANCODE_LALT,
                               SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_GRAVE,       SDL_SCANCODE_F11,
                               SDL_SCANCODE_F12,      SDL_SCANCODE_NUMLOCKCLEAR};
  for (SDL_Scancode sc : none) {
    SDL_Keysym k{};
    k.scancode = sc;
    k.sym = SDL_GetKeyFromScancode(sc);
    uint8_t code = 0xEE, ch = 0xEE;
    EXPECT_FALSE(pc98::sdl::map_key(k, false, code, ch)) << SDL_GetScancodeName(sc);
    EXPECT_FALSE(pc98::sdl::map_key(k, kPc98Digits, code, ch)) << SDL_GetScancodeName(sc);
  }
}

// A window opened with no option takes years from the main-row digits.
TEST(DefaultOptions, MainRowDigitsGiveTheTenKeyPad) {
  SDL_Keysym k{};
  k.scancode = SDL_SCANCODE_7;
  k.sym = SDLK_7;
  uint8_t code = 0, ch = 0;
  ASSERT_TRUE(pc98::sdl::map_key(k, pc98::SdlHost::Options{}.pc98_digits, code, ch));
  EXPECT_EQ(code, 0x42);
}

}  // namespace
