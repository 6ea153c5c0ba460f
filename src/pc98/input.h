// SPDX-License-Identifier: GPL-2.0-or-later
// Where a host delivers what the user does. The machine passes its own sink to the host at each
// poll; a host keeps no other way into the machine.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc98 {

class InputSink {
 public:
  virtual void key(uint8_t code, uint8_t ch) = 0;        // one keyboard BIOS code word
  virtual void text(std::string_view utf8) = 0;          // input-method text
  virtual void mouse_motion(int dx, int dy) = 0;         // graphics pixels
  virtual void mouse_button(int button, bool down) = 0;  // 0 left, 1 right
  virtual void mouse_at(int x, int y) = 0;  // a pointer that points: graphics pixels on screen
  virtual void quit() = 0;                  // the user asks to end the run (window closed)

 protected:
  ~InputSink() = default;
};

}  // namespace pc98
