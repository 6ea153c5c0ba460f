// SPDX-License-Identifier: GPL-2.0-or-later
// What the graphics kernel shows, for composing frames: the pages and the palette.
#pragma once

#include <cstdint>

namespace pc98::video {

// SCREEN_W x SCREEN_H palette indices of page 0 or 1, row by row.
const uint8_t* page_pixels(int page);
int visual_page();
// The 16 palette entries as 8-bit channels (level x 17).
void palette_rgb(uint8_t out[16][3]);
// Resets pages, palette and graphics state (used by boot).
void reset();

}  // namespace pc98::video
