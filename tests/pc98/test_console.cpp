// SPDX-License-Identifier: GPL-2.0-or-later
// The console output stream: escape sequences, the bell, padding of Shift-JIS text, pieces of
// characters and sequences, and the terminal while no display is open.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <string>
#include <thread>

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "pc98/text_helpers.h"
#include "pc98/textscreen.h"

namespace {

using pc98::con;
using pc98::sj;
namespace text = pc98::text;

using text_helpers::at;
using text_helpers::esc;
using text_helpers::screen_row;
using Console = test_support::Machine;

enum Colour { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

TEST_F(Console, EveryColourNumber) {
  struct Case {
    int number;
    Colour colour;
    bool reverse;
  } cases[] = {
      {30, BLACK, false}, {31, RED, false},     {32, GREEN, false}, {33, YELLOW, false},
      {34, BLUE, false},  {35, MAGENTA, false}, {36, CYAN, false},  {37, WHITE, false},
      {40, BLACK, true},  {41, RED, true},      {42, GREEN, true},  {43, YELLOW, true},
      {44, BLUE, true},   {45, MAGENTA, true},  {46, CYAN, true},   {47, WHITE, true},
  };
  for (const Case& c : cases) {
    pc98::gotoxy(1, 1);
    con() << esc(std::to_string(c.number) + "m") << "A";
    uint8_t want = static_cast<uint8_t>(c.colour | (c.reverse ? text::A_REVERSE : 0));
    EXPECT_EQ(at(1, 1).attr, want) << c.number;
    EXPECT_EQ(screen_row(1), "A") << c.number;  // the sequence itself is never shown
  }
}

TEST_F(Console, EverySequenceStartsFromTheDefault) {
  struct Case {
    const char* first;
    const char* second;
    uint8_t attr;
  } cases[] = {
      {"5;35m", "m", text::A_DEFAULT},
      {"7m", "32m", GREEN},
      {"5;35m", "32m", GREEN},  // the blink does not survive
      {"41m", "5m", text::A_DEFAULT | text::A_BLINK},
      {"31m", "0m", text::A_DEFAULT},
      {"31m", "0;7m", text::A_DEFAULT | text::A_REVERSE},
      {"32m", "5;35m", MAGENTA | text::A_BLINK},
      {"36m", "8m", text::A_DEFAULT | text::A_SECRET},
      {"m", "40m", BLACK | text::A_REVERSE},  // an opaque black block
      {"m", "34;0m", text::A_DEFAULT},        // parameters apply in order
  };
  for (const Case& c : cases) {
    pc98::gotoxy(1, 1);
    con() << esc(c.first) << esc(c.second) << "x";
    EXPECT_EQ(at(1, 1).attr, c.attr) << c.first << " then " << c.second;
  }
}

TEST_F(Console, TextModeSequencesSwitchRowsAndClear) {
  con() << "old";
  con() << esc(">3l");
  EXPECT_EQ(text::rows(), 25);
  EXPECT_EQ(screen_row(1), "");
  con() << "new";
  con() << esc(">3h");
  EXPECT_EQ(text::rows(), 20);
  EXPECT_EQ(screen_row(1), "");
  EXPECT_EQ(pc98::wherex(), 1);
}

TEST_F(Console, ClearAndCursorSequences) {
  con() << "junk" << esc("2J") << esc("3;5H") << "a" << esc("H") << "b" << esc(";2f") << "c";
  EXPECT_EQ(screen_row(1), "bc");
  EXPECT_EQ(screen_row(3), "    a");
}

TEST_F(Console, UnknownSequencesAreSwallowed) {
  con() << "A" << esc("?25l") << "B" << esc(">5h") << "C" << esc("1K") << "D"
        << "\x1b=%!"
        << "E"
        << "\x1bX"
        << "F" << esc("12;34;56;78;90;12;34;56;78;90;12;34;56;78z") << "G";
  EXPECT_EQ(screen_row(1), "ABCDEFG");
  EXPECT_EQ(text::rows(), 20);
  EXPECT_EQ(at(1, 1).attr, text::A_DEFAULT);
}

TEST_F(Console, PiecesOfCharactersAndSequencesJoinAcrossInsertions) {
  const char* hyou = sj("表");  // its trail byte is 0x5C
  ASSERT_EQ(static_cast<unsigned char>(hyou[1]), 0x5C);
  con() << hyou[0];
  con() << hyou[1];
  con() << "\x1b[3";
  con() << "1m";
  con() << "x";
  con() << "\x1b";
  con() << "[m"
        << "y";
  EXPECT_EQ(screen_row(1), "表xy");
  EXPECT_EQ(at(1, 1).part, text::P_LEAD);
  EXPECT_EQ(at(3, 1).attr, RED);
  EXPECT_EQ(at(4, 1).attr, text::A_DEFAULT);
}

TEST_F(Console, LeadByteWithoutTrailIsDropped) {
  const char* a = sj("あ");
  con() << a[0] << "\n"
        << "ok";
  EXPECT_EQ(screen_row(1), "");
  EXPECT_EQ(screen_row(2), "ok");
}

TEST_F(Console, BellRingsAndShowsNothing) {
  con() << "ab" << '\a' << "c";
  EXPECT_EQ(host.bells, 1);
  ASSERT_EQ(host.traced.size(), 1u);
  EXPECT_EQ(host.traced[0], "bell");
  EXPECT_EQ(screen_row(1), "abc");
}

// The callers pad Shift-JIS text to widths counted in bytes.
TEST_F(Console, PaddingCountsBytes) {
  struct Case {
    const char* utf8;
    int width;
    int marker_col;
  } cases[] = {
      {"__________", 10, 11},
      {"あいうえおかきくけこ", 20, 21},             // 20 bytes fill 20 exactly
      {"現在の設定で、問題を始めます   ", 40, 41},  // 31 bytes and 9 blanks
      {"ﾒﾆｭｰへ", 10, 11},
      {"", 3, 4},
      {"longer than its width", 5, 22},  // written whole
  };
  for (const Case& c : cases) {
    pc98::textmode(1);
    con() << std::left << std::setw(c.width) << sj(c.utf8) << "|";
    EXPECT_EQ(at(c.marker_col, 1).ch, '|') << c.utf8;
  }
  pc98::textmode(1);
  std::string t39 = std::string(sj("年号・並べかえ・１問１答の３ﾓｰﾄﾞ")) + "        ";
  t39.resize(39, ' ');
  con() << std::left << std::setw(40) << t39.c_str() << "|";
  EXPECT_EQ(at(40, 1).ch, ' ');
  EXPECT_EQ(at(41, 1).ch, '|');
}

TEST_F(Console, StreamIsUnitBuffered) {
  EXPECT_TRUE(con().flags() & std::ios::unitbuf);
  con() << "now";
  EXPECT_EQ(screen_row(1), "now");  // no flush needed
}

TEST_F(Console, BootResetsStreamState) {
  con() << std::left << std::setfill('*') << "\x1b[31m";
  pc98::boot(&host);
  pc98::set_display_open(true);
  EXPECT_FALSE(con().flags() & std::ios::left);
  EXPECT_EQ(con().fill(), ' ');
  con() << "x";
  EXPECT_EQ(at(1, 1).attr, text::A_DEFAULT);
}

// Without a display the console is the process's terminal.
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::boot(&host);
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    pc98::detail::set_terminal_output(out);
    ASSERT_EQ(pipe(fds), 0);
    pc98::detail::set_terminal_input(fds[0]);
  }
  void TearDown() override {
    pc98::detail::set_terminal_output(nullptr);
    pc98::detail::set_terminal_input(0);
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
    std::fclose(out);
  }
  std::string written() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    int c;
    while ((c = std::fgetc(out)) != EOF) s += static_cast<char>(c);
    return s;
  }
  void type(const std::string& s) {
    ASSERT_EQ(write(fds[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  void end_input() {
    close(fds[1]);
    fds[1] = -1;
  }
  test_support::FakeHost host;
  std::FILE* out = nullptr;
  int fds[2] = {-1, -1};
};

TEST_F(Terminal, OutputIsUtf8WithoutSequences) {
  con() << "Graphics error"
        << "\n"
        << esc("31m") << sj("表示ﾒﾆｭｰ") << esc(">3h") << '\a' << "Press any key to halt:";
  EXPECT_EQ(written(), "Graphics error\n表示ﾒﾆｭｰ\aPress any key to halt:");
  EXPECT_EQ(host.bells, 0);
  EXPECT_EQ(pc98::screen_text().find_first_not_of('\n'), std::string::npos);  // screen untouched
}

TEST_F(Terminal, KeyWaitReadsOneKeyAndEndOfInputCountsAsKey) {
  type("q\n");
  EXPECT_EQ(pc98::kb_wait() >> 8, pc98::K_Q);
  EXPECT_EQ(pc98::kb_wait() >> 8, pc98::K_RETURN);
  end_input();
  EXPECT_EQ(pc98::kb_wait() >> 8, pc98::K_RETURN);
  EXPECT_EQ(host.hungry_polls, 0);  // the host was not asked
}

TEST_F(Terminal, KeyWaitOnATerminalTakesOneKeyWithoutEchoAndRestoresIt) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  pc98::detail::set_terminal_input(slave);
  // The key comes while the wait is on; no line end: a cooked terminal would not deliver it.
  std::atomic<bool> got{false};
  std::thread typist([master, &got] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(write(master, "x", 1), 1);
    for (int i = 0; i < 200 && !got; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!got) {
      EXPECT_EQ(write(master, "\n", 1), 1);  // a cooked terminal would wait for this
    }
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pc98::kb_wait() >> 8, pc98::K_X);
  got = true;
  typist.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  pollfd p{master, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 50), 0);  // nothing was echoed
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  close(master);
  close(slave);
}

TEST_F(Terminal, LineInputReadsTheTerminal) {
  type("abc def\nxyz");
  end_input();
  char a[8], b[8], c[8], d[8];
  pc98::cin() >> std::setw(8) >> a >> std::setw(8) >> b >> std::setw(8) >> c;
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "def");
  EXPECT_STREQ(c, "xyz");
  EXPECT_FALSE(pc98::cin() >> std::setw(8) >> d);
}

}  // namespace
