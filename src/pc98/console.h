// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen over the graphics plane: 80 columns of 8 x 20-pixel cells, 20 rows
// (25 rows of 16 pixels after textmode(0)), the console streams and the conio-style calls.
#pragma once

#include <istream>
#include <ostream>

namespace pc98 {

// 1: 80 x 20 (what ESC[>3h selects); 0: 80 x 25 (ESC[>3l). Both clear the screen and reset the
// window and the attribute.
void textmode(int mode);
void clrscr();              // clears the window, cursor to its (1, 1)
void gotoxy(int x, int y);  // relative to the window; ignored outside it
void window(int left, int top, int right, int bottom);  // columns and rows from 1
// 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; not reversed.
void textcolor(int colour);
void cputs(const char* text);  // direct output at the cursor, wrapping inside the window
int wherex();
int wherey();

// The console output stream: Shift-JIS text, ESC[...m colours, ESC[>3h / ESC[>3l, and the
// bell (7). Unit-buffered, so every insertion reaches the screen at once.
std::ostream& con();
// The console line input: a line editor at the cursor that echoes, takes BS and Return and
// Japanese text from the host's input method. >> reads one word; the rest of the line stays
// in the stream until ignored.
std::istream& cin();

}  // namespace pc98
