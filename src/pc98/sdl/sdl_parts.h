// SPDX-License-Identifier: GPL-2.0-or-later
// Pieces of the SDL host: the key map (the sound output is in sdl_audio.h).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc98::sdl {

// The PC-98 key code and character of a host key press; false for keys the PC-98 keyboard does
// not have (modifiers among them). The main-row digits and minus give the ten-key pad's codes,
// unless pc98_digits (--pc98-digits) asks for their own.
bool map_key(const SDL_Keysym& key, bool pc98_digits, uint8_t& code, uint8_t& ch);
// Whether a mapped key press also arrives as SDL_TEXTINPUT while text input is on.
bool gives_text(const SDL_Keysym& key, uint8_t ch);

}  // namespace pc98::sdl
