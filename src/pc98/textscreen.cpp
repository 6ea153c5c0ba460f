// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen: 80 columns of Shift-JIS cells with PC-98 attributes, a window, a cursor.
#include "pc98/textscreen.h"

#include <string>

#include "pc98/changes.h"
#include "pc98/machine.h"
#include "pc98/parts.h"
#include "pc98/sjis.h"

namespace pc98::text {

namespace {

constexpr Cell BLANK{};

Cell g_grid[MAX_ROWS][COLS];
int g_rows = MAX_ROWS;
uint8_t g_attr = A_DEFAULT;
Rect g_win{0, 0, COLS - 1, MAX_ROWS - 1};
int g_cx = 0;
int g_cy = 0;
bool g_cursor_on = false;
// has_blinking() is asked on every idle wait; recount only after a change.
bool g_blink_dirty = true;
bool g_blink_any = false;

void changed(int col, int row) {
  g_blink_dirty = true;
  changes::cell(col, row);
}

void store(int col, int row, const Cell& c) {
  Cell& dst = g_grid[row][col];
  if (dst == c) return;
  dst = c;
  changed(col, row);
}

bool orphan(int col, int row) {
  const Cell& c = g_grid[row][col];
  if (c.part == P_LEAD) return col + 1 >= COLS || g_grid[row][col + 1].part != P_TRAIL;
  if (c.part == P_TRAIL) return col == 0 || g_grid[row][col - 1].part != P_LEAD;
  return false;
}

// Blanks the halves of full-width characters that lost their other half.
void fix_pairs(int row, int from, int to) {
  if (from < 0) from = 0;
  if (to > COLS - 1) to = COLS - 1;
  for (int x = from; x <= to; ++x)
    if (orphan(x, row)) store(x, row, Cell{' ', g_grid[row][x].attr, P_SINGLE});
}

void clear_rect(const Rect& r) {
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) store(x, y, BLANK);
    fix_pairs(y, r.left - 1, r.right + 1);
  }
}

void scroll_up() {
  for (int y = g_win.top; y < g_win.bottom; ++y)
    for (int x = g_win.left; x <= g_win.right; ++x) store(x, y, g_grid[y + 1][x]);
  for (int x = g_win.left; x <= g_win.right; ++x) store(x, g_win.bottom, BLANK);
  for (int y = g_win.top; y <= g_win.bottom; ++y) fix_pairs(y, 0, COLS - 1);
}

void move_cursor(int col, int row) {
  if (col == g_cx && row == g_cy) return;
  if (g_cursor_on) changes::cell(g_cx, g_cy);
  g_cx = col;
  g_cy = row;
  if (g_cursor_on) changes::cell(g_cx, g_cy);
}

void new_line() {
  if (g_cy >= g_win.bottom) {
    scroll_up();
    move_cursor(g_win.left, g_win.bottom);
  } else {
    move_cursor(g_win.left, g_cy + 1);
  }
}

}  // namespace

int rows() { return g_rows; }
int cell_height() { return g_rows == 20 ? 20 : 16; }

const Cell& cell(int col, int row) {
  if (col < 0 || col >= COLS || row < 0 || row >= MAX_ROWS) return BLANK;
  return g_grid[row][col];
}

void restore_cells(int col, int row, const Cell* cells, int n) {
  if (row < 0 || row >= g_rows) return;
  for (int i = 0; i < n; ++i)
    if (col + i >= 0 && col + i < COLS) store(col + i, row, cells[i]);
  fix_pairs(row, col - 1, col + n);
}

void set_mode(bool twenty) {
  int want = twenty ? 20 : 25;
  if (want != g_rows) {
    g_rows = want;
    g_blink_dirty = true;
    changes::all();
  }
  clear_rect(Rect{0, 0, COLS - 1, MAX_ROWS - 1});
  g_win = Rect{0, 0, COLS - 1, g_rows - 1};
  g_attr = A_DEFAULT;
  move_cursor(0, 0);
}

void reset() {
  for (auto& row : g_grid)
    for (auto& c : row) c = BLANK;
  g_rows = MAX_ROWS;
  g_attr = A_DEFAULT;
  g_win = Rect{0, 0, COLS - 1, MAX_ROWS - 1};
  g_cx = g_cy = 0;
  g_cursor_on = false;
  g_blink_dirty = true;
  changes::all();
}

uint8_t attribute() { return g_attr; }
void set_attribute(uint8_t attr) { g_attr = attr; }

Rect window_rect() { return g_win; }

bool set_window(int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right >= COLS || bottom >= g_rows || left > right || top > bottom)
    return false;
  g_win = Rect{left, top, right, bottom};
  move_cursor(left, top);
  return true;
}

void clear_window() {
  clear_rect(g_win);
  move_cursor(g_win.left, g_win.top);
}

void clear_screen() { clear_rect(Rect{0, 0, COLS - 1, g_rows - 1}); }

int cursor_col() { return g_cx; }
int cursor_row() { return g_cy; }

void set_cursor(int col, int row) {
  if (col < g_win.left || col > g_win.right + 1 || row < g_win.top || row > g_win.bottom) return;
  move_cursor(col, row);
}

void show_cursor(bool on) {
  if (on == g_cursor_on) return;
  g_cursor_on = on;
  changes::cell(g_cx, g_cy);
}

bool cursor_shown() { return g_cursor_on; }

void put_char(unsigned code) {
  bool wide = code > 0xFF;
  int w = wide ? 2 : 1;
  if (w > g_win.right - g_win.left + 1) return;  // a window too narrow for it
  if (g_cx + w - 1 > g_win.right) new_line();
  if (wide) {
    Cell& lead = g_grid[g_cy][g_cx];
    Cell& trail = g_grid[g_cy][g_cx + 1];
    Cell nl{static_cast<uint8_t>(code >> 8), g_attr, P_LEAD};
    Cell nt{static_cast<uint8_t>(code & 0xFF), g_attr, P_TRAIL};
    if (!(lead == nl) || !(trail == nt)) {
      lead = nl;
      trail = nt;
      changed(g_cx, g_cy);
      changed(g_cx + 1, g_cy);
    }
  } else {
    store(g_cx, g_cy, Cell{static_cast<uint8_t>(code), g_attr, P_SINGLE});
  }
  fix_pairs(g_cy, g_cx - 1, g_cx + w);
  move_cursor(g_cx + w, g_cy);
}

void carriage_return() { move_cursor(g_win.left, g_cy); }

void line_feed() { new_line(); }

void backspace() {
  if (g_cx > g_win.left) move_cursor(g_cx - 1, g_cy);
}

void tab() {
  do put_char(' ');
  while (g_cx % 8 != 0 && g_cx <= g_win.right);
}

bool has_blinking() {
  if (g_blink_dirty) {
    g_blink_any = false;
    for (int y = 0; y < g_rows && !g_blink_any; ++y)
      for (const Cell& c : g_grid[y])
        if ((c.attr & A_BLINK) && !(c.attr & A_SECRET) && (c.ch != ' ' || (c.attr & A_REVERSE))) {
          g_blink_any = true;
          break;
        }
    g_blink_dirty = false;
  }
  return g_blink_any || g_cursor_on;
}

}  // namespace pc98::text

namespace pc98 {

namespace detail {

bool has_blinking_cells() { return text::has_blinking(); }

void mark_blinking_cells() {
  for (int y = 0; y < text::g_rows; ++y)
    for (int x = 0; x < text::COLS; ++x)
      if (text::g_grid[y][x].attr & text::A_BLINK) changes::cell(x, y);
  if (text::g_cursor_on) changes::cell(text::g_cx, text::g_cy);
}

}  // namespace detail

std::string screen_text() {
  using namespace text;
  std::string out;
  for (int y = 0; y < rows(); ++y) {
    std::string sj;
    for (int x = 0; x < COLS; ++x) {
      const Cell& c = cell(x, y);
      bool hidden = (c.attr & A_SECRET) != 0;
      if (c.part == P_LEAD && x + 1 < COLS) {
        const Cell& t = cell(x + 1, y);
        if (hidden) {
          sj += "  ";
        } else {
          sj += static_cast<char>(c.ch);
          sj += static_cast<char>(t.ch);
        }
        ++x;
      } else if (hidden || c.ch < 0x20 || c.ch == 0x7F || c.part != P_SINGLE) {
        sj += ' ';
      } else {
        sj += static_cast<char>(c.ch);
      }
    }
    bool ok = true;
    std::string line = to_utf8(sj, &ok);
    if (!ok) {  // a byte that is no character: convert one character at a time
      line.clear();
      for (size_t i = 0; i < sj.size();) {
        size_t n = char_bytes(sj.c_str() + i) == 2 ? 2 : 1;
        bool one_ok = true;
        std::string u = to_utf8(std::string_view(sj).substr(i, n), &one_ok);
        if (one_ok && !u.empty()) {
          line += u;
        } else {
          line.append(n, '?');
        }
        i += n;
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace pc98
