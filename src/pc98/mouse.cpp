// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver: relative motion clamped to the travel limits, two buttons, no pointer; and
// where a pointer that points is on the screen, for the scanners to find the item under it.
#include <algorithm>

#include "pc98/bios.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/textscreen.h"

namespace pc98 {

namespace {

constexpr int DEFAULT_MAX_X = SCREEN_W - 1;
constexpr int DEFAULT_MAX_Y = SCREEN_H - 1;

int g_x = 0;
int g_y = 0;
int g_max_x = DEFAULT_MAX_X;
int g_max_y = DEFAULT_MAX_Y;
bool g_left = false;
bool g_right = false;
ScreenPointer g_pointer;

void clamp_position() {
  g_x = std::clamp(g_x, 0, g_max_x);
  g_y = std::clamp(g_y, 0, g_max_y);
}

int16_t button_word(bool down) { return static_cast<int16_t>(down ? -1 : 0); }

}  // namespace

void mouse_int(MouseRegs& regs) {
  bool present = host().has_mouse();
  switch (regs.ax) {
    case 0:
      if (present) {
        g_max_x = DEFAULT_MAX_X;
        g_max_y = DEFAULT_MAX_Y;
        clamp_position();
        regs.ax = -1;
        regs.bx = 2;
      } else {
        regs.ax = 0;
      }
      break;
    case 3:
      regs.ax = button_word(present && g_left);
      regs.bx = button_word(present && g_right);
      regs.cx = static_cast<int16_t>(present ? g_x : 0);
      regs.dx = static_cast<int16_t>(present ? g_y : 0);
      break;
    case 4:
      if (present) {
        g_x = regs.cx;
        g_y = regs.dx;
        clamp_position();
      }
      break;
    case 0x11:
      if (present) {
        g_max_x = std::max<int>(0, regs.cx);
        g_max_y = std::max<int>(0, regs.dx);
        clamp_position();
      }
      break;
    default: break;
  }
}

namespace detail {

void mouse_motion(int dx, int dy) {
  g_pointer.on_screen = false;
  // Wide arithmetic: a host may deliver any distance.
  long x = static_cast<long>(g_x) + dx;
  long y = static_cast<long>(g_y) + dy;
  g_x = static_cast<int>(std::clamp(x, 0L, static_cast<long>(g_max_x)));
  g_y = static_cast<int>(std::clamp(y, 0L, static_cast<long>(g_max_y)));
}

void mouse_button(int button, bool down) {
  if (button == 0) g_left = down;
  if (button == 1) g_right = down;
  if (down && g_pointer.on_screen) {
    ++g_pointer.clicks;
    g_pointer.click_x = g_pointer.x;
    g_pointer.click_y = g_pointer.y;
  }
}

void mouse_at(int x, int y) {
  g_pointer.on_screen = true;
  g_pointer.x = std::clamp(x, 0, SCREEN_W - 1);
  g_pointer.y = std::clamp(y, 0, SCREEN_H - 1);
  ++g_pointer.moves;
}

void reset_mouse() {
  g_x = g_y = 0;
  g_max_x = DEFAULT_MAX_X;
  g_max_y = DEFAULT_MAX_Y;
  g_left = g_right = false;
  g_pointer = ScreenPointer{};
}

}  // namespace detail

ScreenPointer screen_pointer() { return host().has_mouse() ? g_pointer : ScreenPointer{}; }

}  // namespace pc98
