// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/keycodes.h"
#include "pc98/keymap.h"
#include "pc98/say.h"
#include "pc98/sdl/sdl_host.h"
#include "pc98/sdl/sdl_parts.h"

namespace pc98::sdl {

namespace {

// Keys by their position (scancode), so that they work whatever the host layout.
int by_position(SDL_Scancode sc, bool pc98_digits) {
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return K_ESC;
    case SDL_SCANCODE_BACKSPACE: return K_BS;
    case SDL_SCANCODE_TAB: return K_TAB;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return K_RETURN;
    case SDL_SCANCODE_SPACE: return K_SPACE;
    case SDL_SCANCODE_INSERT: return K_INS;
    case SDL_SCANCODE_DELETE: return K_DEL;
    case SDL_SCANCODE_UP: return K_UP;
    case SDL_SCANCODE_LEFT: return K_LEFT;
    case SDL_SCANCODE_RIGHT: return K_RIGHT;
    case SDL_SCANCODE_DOWN: return K_DOWN;
    case SDL_SCANCODE_HOME: return K_HOME;
    case SDL_SCANCODE_END: return K_HELP;
    case SDL_SCANCODE_PAGEDOWN: return K_ROLL_UP;
    case SDL_SCANCODE_PAGEUP: return K_ROLL_DOWN;
    case SDL_SCANCODE_INTERNATIONAL4: return K_XFER;  // 変換
    case SDL_SCANCODE_INTERNATIONAL5: return K_NFER;  // 無変換
    case SDL_SCANCODE_PAUSE: return K_STOP;
    case SDL_SCANCODE_PRINTSCREEN: return K_COPY;

    case SDL_SCANCODE_KP_MINUS: return K_KP_MINUS;
    case SDL_SCANCODE_KP_DIVIDE: return K_KP_DIV;
    case SDL_SCANCODE_KP_MULTIPLY: return K_KP_MUL;
    case SDL_SCANCODE_KP_PLUS: return K_KP_PLUS;
    case SDL_SCANCODE_KP_EQUALS: return K_KP_EQUALS;
    case SDL_SCANCODE_KP_COMMA: return K_KP_COMMA;
    case SDL_SCANCODE_KP_PERIOD: return K_KP_PERIOD;
    case SDL_SCANCODE_KP_0: return K_KP0;
    case SDL_SCANCODE_KP_1: return K_KP1;
    case SDL_SCANCODE_KP_2: return K_KP2;
    case SDL_SCANCODE_KP_3: return K_KP3;
    case SDL_SCANCODE_KP_4: return K_KP4;
    case SDL_SCANCODE_KP_5: return K_KP5;
    case SDL_SCANCODE_KP_6: return K_KP6;
    case SDL_SCANCODE_KP_7: return K_KP7;
    case SDL_SCANCODE_KP_8: return K_KP8;
    case SDL_SCANCODE_KP_9: return K_KP9;

    // Main-row digits 1-9, 0 (SDL orders its scancodes the same way).
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_5:
    case SDL_SCANCODE_6:
    case SDL_SCANCODE_7:
    case SDL_SCANCODE_8:
    case SDL_SCANCODE_9:
    case SDL_SCANCODE_0: {
      int digit = sc == SDL_SCANCODE_0 ? 0 : sc - SDL_SCANCODE_1 + 1;
      return digit_key(digit, !pc98_digits);
    }
    case SDL_SCANCODE_MINUS: return minus_key(!pc98_digits);

    // The rest of the main keyboard where a JIS keyboard has its keys.
    case SDL_SCANCODE_EQUALS: return K_CARET;
    case SDL_SCANCODE_INTERNATIONAL3: return K_YEN;
    case SDL_SCANCODE_LEFTBRACKET: return K_AT;
    case SDL_SCANCODE_RIGHTBRACKET: return K_LEFT_BRACKET;
    case SDL_SCANCODE_SEMICOLON: return K_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return K_COLON;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return K_RIGHT_BRACKET;
    case SDL_SCANCODE_COMMA: return K_COMMA;
    case SDL_SCANCODE_PERIOD: return K_PERIOD;
    case SDL_SCANCODE_SLASH: return K_SLASH;
    case SDL_SCANCODE_INTERNATIONAL1: return K_UNDERSCORE;  // ろ
    default: break;
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return K_F1 + (sc - SDL_SCANCODE_F1);
  return -1;
}

bool keypad_key(SDL_Scancode sc) {
  return sc >= SDL_SCANCODE_KP_DIVIDE && sc <= SDL_SCANCODE_KP_PERIOD;
}

}  // namespace

bool map_key(const SDL_Keysym& key, bool pc98_digits, uint8_t& code, uint8_t& ch) {
  // Letters follow the host layout, so that a command letter is the key labelled with it.
  int letter = -1;
  if (key.sym >= SDLK_a && key.sym <= SDLK_z)
    letter = key.sym - SDLK_a;
  else if ((key.sym < 0x20 || key.sym > 0x7E) && key.scancode >= SDL_SCANCODE_A &&
           key.scancode <= SDL_SCANCODE_Z)
    letter = key.scancode - SDL_SCANCODE_A;  // a layout without Latin letters
  if (letter >= 0) {
    code = letter_key(letter);
    bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
    ch = static_cast<uint8_t>((upper ? 'A' : 'a') + letter);
    if (key.mod & KMOD_CTRL) ch = static_cast<uint8_t>(ch & 0x1F);
    return true;
  }
  int mapped = by_position(key.scancode, pc98_digits);
  if (mapped < 0) return false;
  code = static_cast<uint8_t>(mapped);
  ch = key_char(code);
  return true;
}

bool gives_text(const SDL_Keysym& key, uint8_t ch) {
  if (ch < 0x20 || ch > 0x7E) return false;
  if (key.mod & (KMOD_CTRL | KMOD_GUI)) return false;
  // Keypad digits and the point type text only with Num Lock on; the operators always do.
  if (keypad_key(key.scancode) && ch != '-' && ch != '/' && ch != '*' && ch != '+')
    return (key.mod & KMOD_NUM) != 0;
  return true;
}

}  // namespace pc98::sdl

namespace pc98 {

std::string SdlHost::key_map_help() {
  return say(
      "Keys (host key: PC-98 key):\n"
      "  letters (as labelled) and , . /    the same keys\n"
      "  main-row digits 1-9 0 and -        the ten-key pad's digits and minus\n"
      "  = [ ] ; ' \\ (US positions)         ^ @ [ ; : ] of the JIS keyboard\n"
      "  keypad 0-9 - / * + = , .           the ten-key pad (years are typed on it)\n"
      "  Return, keypad Enter               RETURN\n"
      "  Backspace, Tab, Escape, Space      BS, TAB, ESC, SPACE\n"
      "  Insert, Delete                     INS, DEL\n"
      "  arrow keys                         cursor keys\n"
      "  Home                               HOME/CLR\n"
      "  End                                HELP\n"
      "  Page Down, Page Up                 ROLL UP, ROLL DOWN\n"
      "  F1-F10                             f·1-f·10\n"
      "  Pause, Print Screen                STOP, COPY\n"
      "  変換, 無変換                       XFER, NFER\n"
      "  F11                                full screen on and off (not passed on)\n"
      "With --pc98-digits the main-row digits and minus are the PC-98's own keys; years\n"
      "are then typed on the ten-key pad only.\n"
      "Mouse: a click on a menu button, an era or a row chooses it; either button.\n");
}

}  // namespace pc98
