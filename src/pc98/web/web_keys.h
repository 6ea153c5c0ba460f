// SPDX-License-Identifier: GPL-2.0-or-later
// The web host's key map: a browser key press (KeyboardEvent.code, .key and the modifiers) to the
// PC-98 key it stands for. Keys go by their place on the keyboard, as in the SDL host; letters
// follow the layout. Plain C++, so it is tested without a browser.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc98::web {

// The PC-98 code and character of a key press; false for keys the PC-98 keyboard does not have
// (modifiers among them). shift: a Shift key is held (the page keeps shortcuts with Ctrl, Alt or
// Meta to the browser). keypad_digits: the main-row digits and minus give the ten-key pad.
bool map_key(std::string_view code, std::string_view key, bool shift, bool keypad_digits,
             uint8_t& pc98, uint8_t& ch);

}  // namespace pc98::web
