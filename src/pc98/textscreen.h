// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen's cells, cursor and window, for the console, the line input and compose.
// Columns and rows are 0-based here; the conio calls of console.h count from 1.
#pragma once

#include <cstdint>
#include <cstdio>

namespace pc98::text {

constexpr int COLS = 80;
constexpr int MAX_ROWS = 25;
constexpr int CELL_W = 8;  // pixels across a cell (its height is cell_height())

// Attribute byte: colour 0-7 in the low bits (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white) and three flags.
constexpr uint8_t A_COLOUR = 0x07;
constexpr uint8_t A_BLINK = 0x08;
constexpr uint8_t A_REVERSE = 0x10;
constexpr uint8_t A_SECRET = 0x20;   // not shown
constexpr uint8_t A_DEFAULT = 0x07;  // white, visible, steady, not reversed

// Which part of a character a cell holds.
enum Part : uint8_t { P_SINGLE = 0, P_LEAD = 1, P_TRAIL = 2 };

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = A_DEFAULT;
  uint8_t part = P_SINGLE;
  bool operator==(const Cell&) const = default;
};

int rows();         // 20 or 25
int cell_height();  // 20 or 16
const Cell& cell(int col, int row);
// Puts n cells of a row back as they were (the line input's BS), then blanks the halves of
// characters that lost their other half.
void restore_cells(int col, int row, const Cell* cells, int n);

// 20 rows when twenty is true, else 25; clears, resets window, cursor and attribute.
void set_mode(bool twenty);
void reset();

uint8_t attribute();
void set_attribute(uint8_t attr);

// The window, inclusive, 0-based.
struct Rect {
  int left, top, right, bottom;
};
Rect window_rect();
bool set_window(int left, int top, int right, int bottom);  // false (unchanged) when invalid
void clear_window();                                        // cursor to the window's corner
void clear_screen();                                        // window unchanged

// The cursor, absolute. Its column may be one past the window's right edge: the next
// character wraps first.
int cursor_col();
int cursor_row();
void set_cursor(int col, int row);
void show_cursor(bool on);
bool cursor_shown();

// Output at the cursor in the current attribute. code: a single byte, or lead << 8 | trail.
void put_char(unsigned code);
void carriage_return();
void line_feed();  // also back to the window's left edge
void backspace();
void tab();

bool has_blinking();

}  // namespace pc98::text

namespace pc98::detail {

// Where the terminal mode reads keys and writes text (standard input and output by default).
void set_terminal_input(int fd);
void set_terminal_output(std::FILE* out);
int terminal_input();
std::FILE* terminal_output();

void reset_mouse();
void reset_keyboard();
void reset_console();

}  // namespace pc98::detail
