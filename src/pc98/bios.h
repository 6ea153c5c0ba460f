// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard BIOS, Ctrl-Break state, mouse driver, speaker, directory search, clock and the
// random generator.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc98/keycodes.h"

namespace pc98 {

// Keyboard BIOS. A code word holds the key code in its high byte and the character in its low
// byte. One buffer serves the key readers and the console line input.
uint16_t kb_wait();             // function 0: waits for a key and takes it
bool kb_sense(uint16_t& word);  // function 1: is a key waiting? Its word, without taking it
bool kb_take(uint16_t& word);   // function 5: takes a waiting key without waiting
int ctrl_break(int state);      // sets the Ctrl-Break state (0 off, nonzero on); returns the old

// Mouse driver services 0 (reset; AX != 0 when present), 3 (AX left, BX right: 0 up, -1 down;
// CX, DX position), 4 (place at CX, DX) and 0x11 (limit travel to 0..CX, 0..DX). Motion is
// relative, one unit per graphics pixel; the pointer is never drawn.
struct MouseRegs {
  int16_t ax, bx, cx, dx;
};
void mouse_int(MouseRegs& regs);

// A pointer that points (a window's mouse, a finger on a touch screen) beside the relative
// mouse: where it is on the screen in graphics pixels while it is the last thing moved, how often
// it moved, and how often a button went down on it, with where.
struct ScreenPointer {
  bool on_screen = false;  // false while the relative mouse was moved last
  int x = 0, y = 0;
  uint32_t moves = 0;
  uint32_t clicks = 0;
  int click_x = 0, click_y = 0;
};
ScreenPointer screen_pointer();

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
// Whether two file names are one name to the directory search: letters without case, whatever
// language the user's locale is for.
bool same_file_name(std::string_view a, std::string_view b);

// Calendar time in whole seconds (virtual in the headless host).
long time_seconds();
// The generator of the C standard's example: next = next * 1103515245 + 12345, and a draw is
// (next / 65536) % 32768, so 0..32767.
void srand15(unsigned seed);
int rand15();

}  // namespace pc98
