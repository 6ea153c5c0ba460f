// SPDX-License-Identifier: GPL-2.0-or-later
// What of the shown frame changed since it was last presented: pixel rows of the visible page
// and cells of the text screen. The machine turns them into a few rectangles of the frame, so
// that composing and presenting cost what changed, not the whole frame.
#pragma once

#include <vector>

#include "pc98/host.h"

namespace pc98::changes {

void rows(int top, int bottom);  // pixel rows top to bottom (inclusive) of the visible page
void cell(int col, int row);     // a text cell, 0-based
void all();                      // everything: a page switch, the palette, the text mode
bool any();
// The changed rectangles (the whole frame once everything changed), and forgets them. A text
// cell is 8 x cell_height pixels.
std::vector<FrameRect> take(int cell_height);

}  // namespace pc98::changes
