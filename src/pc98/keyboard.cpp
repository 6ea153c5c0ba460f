// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard BIOS: one bounded buffer of code words for the key readers and the line input.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "pc98/parts.h"
#include "pc98/sjis.h"
#include "pc98/textscreen.h"

namespace pc98 {

namespace {

constexpr size_t KEY_BUFFER = 256;
constexpr int WAIT_MS = 16;  // one frame: blinking and changes keep being shown while waiting

std::deque<uint16_t> g_keys;
int g_break = 0;

uint16_t word(uint8_t code, uint8_t ch) { return static_cast<uint16_t>(code << 8 | ch); }

// The key a byte from the terminal stands for.
uint16_t terminal_word(unsigned char b) {
  static const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const uint8_t starts[] = {K_Q, K_A, K_Z};
  if (b == '\r' || b == '\n') return word(K_RETURN, 0x0D);
  if (b == 0x1B) return word(K_ESC, 0x1B);
  if (b == 0x08 || b == 0x7F) return word(K_BS, 0x08);
  if (b == '\t') return word(K_TAB, '\t');
  if (b == ' ') return word(K_SPACE, ' ');
  if (b >= '1' && b <= '9') return word(static_cast<uint8_t>(K_1 + (b - '1')), b);
  if (b == '0') return word(K_0, b);
  unsigned char lower = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b - 'A' + 'a') : b;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == lower) return word(static_cast<uint8_t>(starts[r] + i), b);
  return word(K_TEXT, b);
}

constexpr uint16_t END_OF_INPUT = K_RETURN << 8 | 0x0D;

// One key from the terminal: raw and without echo when it is one, restored afterwards. The end
// of input counts as a key.
uint16_t terminal_key() {
  std::fflush(detail::terminal_output());
  int fd = detail::terminal_input();
  termios saved{};
  bool raw = isatty(fd) && tcgetattr(fd, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
  }
  struct Restore {
    int fd;
    bool raw;
    termios saved;
    ~Restore() {
      if (raw) tcsetattr(fd, TCSANOW, &saved);
    }
  } restore{fd, raw, saved};
  for (;;) {
    if (quit_requested()) throw QuitRequested{};
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 100);  // wakes now and then to see a quit request
    if (r < 0 && errno != EINTR) return END_OF_INPUT;
    if (r <= 0) continue;
    unsigned char b;
    ssize_t n = ::read(fd, &b, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return END_OF_INPUT;
    return terminal_word(b);
  }
}

// Without a display a key test looks briefly at the terminal.
void look_at_terminal() {
  int fd = detail::terminal_input();
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 5) <= 0) return;
  unsigned char b;
  ssize_t n = ::read(fd, &b, 1);
  if (n == 1) {
    g_keys.push_back(terminal_word(b));
  } else if (n == 0) {
    g_keys.push_back(END_OF_INPUT);
  }
}

}  // namespace

uint16_t kb_wait() {
  if (!display_open() && g_keys.empty()) return terminal_key();
  while (g_keys.empty()) wait_input(WAIT_MS);
  uint16_t w = g_keys.front();
  g_keys.pop_front();
  return w;
}

bool kb_sense(uint16_t& out) {
  if (g_keys.empty()) {
    if (display_open()) {
      wait_input(5);
    } else {
      look_at_terminal();
    }
  }
  if (g_keys.empty()) {
    out = 0;
    return false;
  }
  out = g_keys.front();
  return true;
}

bool kb_take(uint16_t& out) {
  if (g_keys.empty()) {
    out = 0;
    return false;
  }
  out = g_keys.front();
  g_keys.pop_front();
  return true;
}

int ctrl_break(int state) {
  int old = g_break;
  g_break = state;
  return old;
}

namespace detail {

void push_key(uint8_t code, uint8_t ch) {
  if (g_keys.size() < KEY_BUFFER) g_keys.push_back(word(code, ch));
}

void push_text(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    char32_t ch;
    if (!next_utf8(utf8, i, ch)) {  // a broken sequence: a byte at a time, each dropped
      ++i;
      continue;
    }
    bool ok = true;
    std::string sj = to_sjis(utf8.substr(start, i - start), &ok);
    // A character that has no Shift-JIS form, or does not fit whole, is dropped.
    if (!ok || sj.empty() || g_keys.size() + sj.size() > KEY_BUFFER) continue;
    for (char c : sj) g_keys.push_back(word(K_TEXT, static_cast<uint8_t>(c)));
  }
}

void reset_keyboard() {
  g_keys.clear();
  g_break = 0;
}

void reset_input() {
  reset_keyboard();
  reset_mouse();
}

}  // namespace detail

}  // namespace pc98
