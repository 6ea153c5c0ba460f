// Keyboard BIOS, Ctrl-Break state, mouse driver, speaker, directory search, clock and the
// random generator.
#pragma once

#include <cstdint>

namespace pc98 {

// PC-98 key codes (the high byte of a keyboard BIOS code word).
enum KeyCode : uint8_t {
  K_ESC = 0x00, K_1 = 0x01, K_2, K_3, K_4, K_5, K_6, K_7, K_8, K_9, K_0 = 0x0A, K_MINUS = 0x0B,
  K_BS = 0x0E, K_TAB = 0x0F, K_Q = 0x10, K_W = 0x11, K_E = 0x12, K_R = 0x13, K_T = 0x14,
  K_Y = 0x15, K_U = 0x16, K_I = 0x17, K_O = 0x18, K_P = 0x19, K_RETURN = 0x1C, K_A = 0x1D,
  K_S = 0x1E, K_D = 0x1F, K_F = 0x20, K_G = 0x21, K_H = 0x22, K_J = 0x23, K_K = 0x24, K_L = 0x25,
  K_Z = 0x29, K_X = 0x2A, K_C = 0x2B, K_V = 0x2C, K_B = 0x2D, K_N = 0x2E, K_M = 0x2F,
  K_SPACE = 0x34, K_INS = 0x38, K_DEL = 0x39, K_UP = 0x3A, K_LEFT = 0x3B, K_RIGHT = 0x3C,
  K_DOWN = 0x3D, K_HOME = 0x3E, K_HELP = 0x3F, K_KP_MINUS = 0x40, K_KP_DIV = 0x41,
  K_KP7 = 0x42, K_KP8 = 0x43, K_KP9 = 0x44, K_KP_MUL = 0x45, K_KP4 = 0x46, K_KP5 = 0x47,
  K_KP6 = 0x48, K_KP_PLUS = 0x49, K_KP1 = 0x4A, K_KP2 = 0x4B, K_KP3 = 0x4C, K_KP0 = 0x4E,
  // A character typed through the input method, with no key of its own: no key table knows it.
  K_TEXT = 0xFF,
};

// Keyboard BIOS. A code word holds the key code in its high byte and the character in its low
// byte. One buffer serves the key readers and the console line input.
uint16_t kb_wait();              // function 0: waits for a key and takes it
bool kb_sense(uint16_t& word);   // function 1: is a key waiting? Its word, without taking it
bool kb_take(uint16_t& word);    // function 5: takes a waiting key without waiting
int ctrl_break(int state);       // sets the Ctrl-Break state (0 off, nonzero on); returns the old

// Mouse driver services 0 (reset; AX != 0 when present), 3 (AX left, BX right: 0 up, -1 down;
// CX, DX position), 4 (place at CX, DX) and 0x11 (limit travel to 0..CX, 0..DX). Motion is
// relative, one unit per graphics pixel; the pointer is never drawn.
struct MouseRegs {
  int16_t ax, bx, cx, dx;
};
void mouse_int(MouseRegs& regs);

// Speaker: a tone sounds from sound() until nosound() or the next sound().
void sound(int hz);
void nosound();
void delay(int ms);

// Directory search of the current directory: DOS wild cards, case-insensitive, normal files
// only, in name order. Names that are not DOS 8.3 names are skipped.
struct ffblk {
  char ff_name[13];
  int ff_index;  // position in the search; opaque
};
enum { FA_NORMAL = 0 };
int findfirst(const char* pattern, ffblk* block, int attrib);  // 0 when a file was found
int findnext(ffblk* block);                                    // 0 when a further file was found

// Calendar time in whole seconds (virtual in the headless host).
long time_seconds();
// The generator of the C standard's example: next = next * 1103515245 + 12345, and a draw is
// (next / 65536) % 32768, so 0..32767.
void srand15(unsigned seed);
int rand15();

}  // namespace pc98
