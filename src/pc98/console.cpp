// SPDX-License-Identifier: GPL-2.0-or-later
// The console streams and the conio calls: Shift-JIS output through an escape interpreter onto
// the text screen (or the process's terminal while no display is open), and the line input.
#include "pc98/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <streambuf>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/parts.h"
#include "pc98/sjis.h"
#include "pc98/textscreen.h"

namespace pc98 {

namespace {

int g_term_in = 0;
std::FILE* g_term_out = nullptr;  // nullptr: stdout

std::FILE* term_out() { return g_term_out ? g_term_out : stdout; }

bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool printable(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

void ring_bell() {
  host().bell();
  trace("bell");
}

// Splits a byte stream into characters, control bytes and escape sequences. Its state lasts
// between writes, so a character or a sequence may arrive in pieces.
class Interpreter {
 public:
  void reset() {
    state_ = NORMAL;
    lead_ = -1;
    params_.clear();
  }

  void feed(unsigned char b) {
    switch (state_) {
      case NORMAL: normal(b); return;
      case ESCAPE:
        if (b == '[') {
          state_ = CSI;
          params_.clear();
        } else if (b == '=') {
          state_ = ADDRESS;  // ESC = row column: two more bytes
          skip_ = 2;
        } else {
          state_ = NORMAL;  // a two-byte sequence we do not know: swallowed
        }
        return;
      case ADDRESS:
        if (--skip_ == 0) state_ = NORMAL;
        return;
      case CSI:
        if (b >= 0x20 && b <= 0x3F) {
          if (params_.size() < 32) params_ += static_cast<char>(b);
        } else if (b >= 0x40 && b <= 0x7E) {
          state_ = NORMAL;
          sequence(static_cast<char>(b));
        } else {  // not part of a sequence: drop what came so far and take the byte as it is
          state_ = NORMAL;
          normal(b);
        }
        return;
    }
  }

 private:
  enum State { NORMAL, ESCAPE, ADDRESS, CSI };

  void normal(unsigned char b) {
    if (lead_ >= 0) {
      int lead = lead_;
      lead_ = -1;
      if (is_trail(b)) {
        character(static_cast<unsigned>(lead) << 8 | b);
        return;
      }
      // a lead byte without its trail is dropped; b is taken on its own
    }
    if (is_lead(b)) {
      lead_ = b;
    } else if (b == 0x1B) {
      state_ = ESCAPE;
    } else if (b < 0x20) {
      control(b);
    } else if (b != 0x7F) {
      character(b);
    }
  }

  static bool terminal() { return !display_open(); }

  static void character(unsigned code) {
    if (!terminal()) {
      text::put_char(code);
      return;
    }
    if (code < 0x80) {
      std::fputc(static_cast<int>(code), term_out());
      return;
    }
    std::string sj;
    if (code > 0xFF) sj += static_cast<char>(code >> 8);
    sj += static_cast<char>(code & 0xFF);
    bool ok = true;
    std::string u = to_utf8(sj, &ok);
    if (!ok || u.empty()) u.assign(sj.size(), '?');
    std::fwrite(u.data(), 1, u.size(), term_out());
  }

  static void control(unsigned char b) {
    if (terminal()) {
      if (b == 7 || b == '\n' || b == '\r' || b == '\b' || b == '\t')
        std::fputc(b == 7 ? '\a' : b, term_out());
      return;
    }
    switch (b) {
      case 7: ring_bell(); break;
      case '\r': text::carriage_return(); break;
      case '\n': text::line_feed(); break;
      case '\b': text::backspace(); break;
      case '\t': text::tab(); break;
      default: break;
    }
  }

  // Numbers of a parameter list "a;b;c"; an empty one counts as 0.
  std::vector<int> numbers() const {
    std::vector<int> out{0};
    for (char c : params_) {
      if (c == ';') {
        out.push_back(0);
      } else if (c >= '0' && c <= '9') {
        if (out.back() < 10000) out.back() = out.back() * 10 + (c - '0');
      }
    }
    return out;
  }

  void sequence(char final) {
    if (terminal()) return;
    bool plain = params_.find_first_not_of("0123456789;") == std::string::npos;
    if (final == 'm' && plain) {
      uint8_t a = text::A_DEFAULT;  // every colour sequence starts from the default
      for (int n : numbers()) {
        if (n == 0) {
          a = text::A_DEFAULT;
        } else if (n == 5) {
          a |= text::A_BLINK;
        } else if (n == 7) {
          a |= text::A_REVERSE;
        } else if (n == 8) {
          a |= text::A_SECRET;
        } else if (n >= 30 && n <= 37) {
          a = static_cast<uint8_t>((a & ~text::A_COLOUR) | (n - 30));
        } else if (n >= 40 && n <= 47) {
          a = static_cast<uint8_t>((a & ~text::A_COLOUR) | (n - 40) | text::A_REVERSE);
        }
      }
      text::set_attribute(a);
    } else if ((final == 'h' || final == 'l') && params_ == ">3") {
      text::set_mode(final == 'h');
    } else if (final == 'J' && params_ == "2") {
      text::clear_window();
    } else if ((final == 'H' || final == 'f') && plain) {
      std::vector<int> n = numbers();
      int row = n[0] > 0 ? n[0] : 1;
      int col = n.size() > 1 && n[1] > 0 ? n[1] : 1;
      gotoxy(col, row);
    }
    // anything else is swallowed
  }

  State state_ = NORMAL;
  int lead_ = -1;
  int skip_ = 0;
  std::string params_;
};

Interpreter g_interp;

void write_bytes(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) g_interp.feed(static_cast<unsigned char>(s[i]));
  if (!display_open()) std::fflush(term_out());
}

class OutBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    write_bytes(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    write_bytes(s, n);
    return n;
  }
  int sync() override {
    if (!display_open()) std::fflush(term_out());
    return 0;
  }
};

// A line read from the terminal while no display is open; end of input ends it.
bool read_terminal_line(std::string& line) {
  line.clear();
  std::fflush(term_out());
  for (;;) {
    char c;
    ssize_t n = ::read(g_term_in, &c, 1);
    if (n < 0 && errno == EINTR) {
      if (quit_requested()) throw QuitRequested{};
      continue;
    }
    if (n != 1) break;
    if (c == '\n') {
      line += '\n';
      return true;
    }
    if (c != '\r' && line.size() < 1024) line += c;
  }
  if (line.empty()) return false;
  line += '\n';
  return true;
}

// Keeps the host's text input and the cursor on for the time a line is edited, also when the
// wait is left by an exception.
struct EditSession {
  EditSession() {
    host().text_input(true);
    text::show_cursor(true);
  }
  ~EditSession() {
    text::show_cursor(false);
    host().text_input(false);
  }
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;
};

// The line editor at the cursor: echoes, takes BS and Return. Returns the line with its '\n'.
std::string edit_line() {
  constexpr size_t MAX_LINE = 79;
  struct Echo {
    int col, row, bytes;
    text::Cell under[4];  // the cells from one left of the echo to one right of it, as they were
  };
  EditSession session;
  std::string bytes;
  std::vector<Echo> typed;
  text::Rect win = text::window_rect();
  int room_to_edge = win.right - text::cursor_col() + 1;
  size_t room = room_to_edge < 0 ? 0 : static_cast<size_t>(room_to_edge);
  if (room > MAX_LINE) room = MAX_LINE;

  auto accept = [&](unsigned code) {
    int n = code > 0xFF ? 2 : 1;
    if (bytes.size() + static_cast<size_t>(n) > room) {
      ring_bell();
      return;
    }
    Echo e{text::cursor_col(), text::cursor_row(), n, {}};
    for (int i = 0; i < n + 2; ++i) e.under[i] = text::cell(e.col - 1 + i, e.row);
    text::put_char(code);
    if (n == 2) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    typed.push_back(e);
  };
  auto erase = [&] {
    if (typed.empty()) return;
    const Echo& e = typed.back();
    text::restore_cells(e.col - 1, e.row, e.under, e.bytes + 2);
    text::set_cursor(e.col, e.row);
    bytes.resize(bytes.size() - static_cast<size_t>(e.bytes));
    typed.pop_back();
  };

  int lead = -1;  // input-method text arrives one Shift-JIS byte at a time
  for (;;) {
    uint16_t word = kb_wait();
    auto code = static_cast<uint8_t>(word >> 8);
    auto ch = static_cast<unsigned char>(word & 0xFF);
    if (code == K_TEXT) {
      if (lead >= 0) {
        int l = lead;
        lead = -1;
        if (is_trail(ch)) {
          accept(static_cast<unsigned>(l) << 8 | ch);
          continue;
        }
      }
      if (is_lead(ch)) {
        lead = ch;
      } else if (ch == '\r' || ch == '\n') {
        break;
      } else if (ch == '\b') {
        erase();
      } else if (printable(ch)) {
        accept(ch);
      }
      continue;
    }
    lead = -1;
    if (code == K_RETURN) break;
    if (code == K_BS) {
      erase();
    } else if (printable(ch)) {
      accept(ch);
    }
    // keys without a character (cursor keys, ESC, ...) are not part of a line
  }
  text::line_feed();
  bytes += '\n';
  return bytes;
}

class InBuf : public std::streambuf {
 public:
  void reset() {
    line_.clear();
    setg(nullptr, nullptr, nullptr);
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (display_open()) {
      line_ = edit_line();
    } else if (!read_terminal_line(line_)) {
      return traits_type::eof();
    }
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string line_;
};

struct Streams {
  OutBuf out_buf;
  InBuf in_buf;
  std::ostream out{&out_buf};
  std::istream in{&in_buf};
  Streams() { init(); }
  void init() {
    out.clear();
    out.flags(std::ios_base::skipws | std::ios_base::dec | std::ios_base::unitbuf);
    out.fill(' ');
    out.width(0);
    out.precision(6);
    in_buf.reset();
    in.clear();
    in.flags(std::ios_base::skipws | std::ios_base::dec);
    in.width(0);
    // A wait that ends the run (QuitRequested) must leave the read, not just set badbit.
    in.exceptions(std::ios_base::badbit);
    in.tie(&out);
  }
};

Streams& streams() {
  static Streams s;
  return s;
}

}  // namespace

std::ostream& con() { return streams().out; }
std::istream& cin() { return streams().in; }

void textmode(int mode) { text::set_mode(mode == 1); }

void clrscr() { text::clear_window(); }

void gotoxy(int x, int y) {
  text::Rect w = text::window_rect();
  if (x < 1 || y < 1) return;
  int col = w.left + x - 1;
  int row = w.top + y - 1;
  if (col > w.right || row > w.bottom) return;
  text::set_cursor(col, row);
}

void window(int left, int top, int right, int bottom) {
  text::set_window(left - 1, top - 1, right - 1, bottom - 1);
}

void textcolor(int colour) { text::set_attribute(static_cast<uint8_t>(colour & text::A_COLOUR)); }

void cputs(const char* s) {
  if (!s) return;
  std::string_view v(s);
  write_bytes(v.data(), static_cast<std::streamsize>(v.size()));
}

int wherex() { return text::cursor_col() - text::window_rect().left + 1; }
int wherey() { return text::cursor_row() - text::window_rect().top + 1; }

namespace detail {

void set_terminal_input(int fd) { g_term_in = fd; }
void set_terminal_output(std::FILE* out) { g_term_out = out; }
int terminal_input() { return g_term_in; }
std::FILE* terminal_output() { return term_out(); }

void reset_console() {
  g_interp.reset();
  streams().init();
}

void reset_text() {
  text::reset();
  reset_console();
}

}  // namespace detail

}  // namespace pc98
