// SPDX-License-Identifier: GPL-2.0-or-later
// How machine.cpp reaches the other parts of the machine. Each part implements its own.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc98::detail {

void reset_text();           // text screen and the console streams (textscreen.cpp, console.cpp)
void reset_input();          // keyboard buffer, Ctrl-Break state, mouse (keyboard.cpp, mouse.cpp)
void reset_sound();          // speaker (speaker.cpp)
bool has_blinking_cells();   // whether a shown cell or the cursor blinks
void mark_blinking_cells();  // tells changes.h of every shown cell that blinks, and the cursor

// Input from the host (keyboard.cpp, mouse.cpp), behind the machine's input sink.
void push_key(uint8_t code, uint8_t ch);
void push_text(std::string_view utf8);
void mouse_motion(int dx, int dy);
void mouse_button(int button, bool down);
void mouse_at(int x, int y);

}  // namespace pc98::detail
