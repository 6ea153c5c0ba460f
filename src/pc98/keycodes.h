// SPDX-License-Identifier: GPL-2.0-or-later
// PC-98 key codes: the high byte of a keyboard BIOS code word, one per key of the PC-98
// keyboard (JIS layout), named after the key's label.
#pragma once

#include <cstdint>

namespace pc98 {

enum KeyCode : uint8_t {
  K_ESC = 0x00,
  // The main rows, left to right.
  K_1 = 0x01, K_2, K_3, K_4, K_5, K_6, K_7, K_8, K_9, K_0 = 0x0A, K_MINUS = 0x0B, K_CARET = 0x0C,
  K_YEN = 0x0D, K_BS = 0x0E, K_TAB = 0x0F,
  K_Q = 0x10, K_W = 0x11, K_E = 0x12, K_R = 0x13, K_T = 0x14, K_Y = 0x15, K_U = 0x16, K_I = 0x17,
  K_O = 0x18, K_P = 0x19, K_AT = 0x1A, K_LEFT_BRACKET = 0x1B, K_RETURN = 0x1C,
  K_A = 0x1D, K_S = 0x1E, K_D = 0x1F, K_F = 0x20, K_G = 0x21, K_H = 0x22, K_J = 0x23, K_K = 0x24,
  K_L = 0x25, K_SEMICOLON = 0x26, K_COLON = 0x27, K_RIGHT_BRACKET = 0x28,
  K_Z = 0x29, K_X = 0x2A, K_C = 0x2B, K_V = 0x2C, K_B = 0x2D, K_N = 0x2E, K_M = 0x2F,
  K_COMMA = 0x30, K_PERIOD = 0x31, K_SLASH = 0x32, K_UNDERSCORE = 0x33,
  K_SPACE = 0x34, K_XFER = 0x35, K_ROLL_UP = 0x36, K_ROLL_DOWN = 0x37,
  // The editing and cursor keys.
  K_INS = 0x38, K_DEL = 0x39, K_UP = 0x3A, K_LEFT = 0x3B, K_RIGHT = 0x3C, K_DOWN = 0x3D,
  K_HOME = 0x3E, K_HELP = 0x3F,
  // The ten-key pad.
  K_KP_MINUS = 0x40, K_KP_DIV = 0x41, K_KP7 = 0x42, K_KP8 = 0x43, K_KP9 = 0x44, K_KP_MUL = 0x45,
  K_KP4 = 0x46, K_KP5 = 0x47, K_KP6 = 0x48, K_KP_PLUS = 0x49, K_KP1 = 0x4A, K_KP2 = 0x4B,
  K_KP3 = 0x4C, K_KP_EQUALS = 0x4D, K_KP0 = 0x4E, K_KP_COMMA = 0x4F, K_KP_PERIOD = 0x50,
  K_NFER = 0x51,
  // STOP, COPY and the function keys f·1 to f·10 (K_F1 + n - 1 for f·n).
  K_STOP = 0x60, K_COPY = 0x61, K_F1 = 0x62, K_F10 = 0x6B,
  // A character typed through the input method, with no key of its own: no key table knows it.
  K_TEXT = 0xFF,
};

}  // namespace pc98
