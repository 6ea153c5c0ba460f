// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host on its own: the script language, virtual time, snapshots and the trace.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/headless/headless.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "support/files.h"
#include "support/png.h"
#include "support/temp_dir.h"

using pc98::HeadlessHost;

namespace {

using test_support::line_of;
using test_support::Png;
using test_support::read_file;
using test_support::read_png;
using test_support::TempDir;

// Tests build a host from a script and then play the program's part: each ask() lets the script
// advance, and take_all() shows what reached the keyboard buffer.
class Headless : public ::testing::Test {
 protected:
  // The constructor parses the whole script, so a bad line throws here and not at a later request.
  void start(const std::string& script, HeadlessHost::Options options = {}) {
    host_ = std::make_unique<HeadlessHost>(script, options);
    pc98::boot(host_.get());
  }
  // One request for input, as a key test with an empty buffer makes it.
  void ask() { host_->poll(5, true, pc98::input()); }
  // Every code word waiting in the keyboard buffer, taken.
  static std::vector<uint16_t> take_all() {
    // The buffer is empty afterwards, so the next call shows only what later requests queued.
    std::vector<uint16_t> out;
    uint16_t w = 0;
    while (pc98::kb_take(w)) out.push_back(w);
    return out;
  }
  HeadlessHost& host() { return *host_; }

  // Owns the host. pc98::boot() gets just the plain pointer, so the object has to stay alive for
  // as long as the test makes pc98 calls.
  std::unique_ptr<HeadlessHost> host_;
};

// The code goes in the high byte and the character in the low one: word(0x1D, 'a') is 0x1D61.
uint16_t word(uint8_t code, uint8_t ch) { return static_cast<uint16_t>(code << 8 | ch); }

// Every key name with its PC-98 code and the character that comes with it.
struct KeyCase {
  const char* name;
  // ch is 0 for keys that give no character, such as the arrows.
  uint8_t code, ch;
};
// Letter names are capitals but give small letters. The digit 0 and KP0 share a character and
// differ only in code, 0x0A against 0x4E. A hexadecimal name stands for the code itself and brings
// that code's character along: 0x4E gives '0' just as KP0 does, and 0xFF gives none.
const KeyCase kKeyNames[] = {
    {"ESC", 0x00, 0x1B},  {"BS", 0x0E, 0x08},     {"TAB", 0x0F, 0x09}, {"Q", 0x10, 'q'},
    {"R", 0x13, 'r'},     {"RETURN", 0x1C, 0x0D}, {"A", 0x1D, 'a'},    {"S", 0x1E, 's'},
    {"X", 0x2A, 'x'},     {"SPACE", 0x34, ' '},   {"DEL", 0x39, 0x7F}, {"UP", 0x3A, 0},
    {"LEFT", 0x3B, 0},    {"RIGHT", 0x3C, 0},     {"DOWN", 0x3D, 0},   {"HOME", 0x3E, 0},
    {"HELP", 0x3F, 0},    {"KP-", 0x40, '-'},     {"KP0", 0x4E, '0'},  {"KP1", 0x4A, '1'},
    {"KP2", 0x4B, '2'},   {"KP3", 0x4C, '3'},     {"KP4", 0x46, '4'},  {"KP5", 0x47, '5'},
    {"KP6", 0x48, '6'},   {"KP7", 0x42, '7'},     {"KP8", 0x43, '8'},  {"KP9", 0x44, '9'},
    {"0", 0x0A, '0'},     {"1", 0x01, '1'},       {"2", 0x02, '2'},    {"9", 0x09, '9'},
    {"0x2b", 0x2B, 'c'},  {"0x4E", 0x4E, '0'},    {"0x7", 0x07, '7'},  {"0xFF", 0xFF, 0},
    {"0x00", 0x00, 0x1B}, {"0X3a", 0x3A, 0},
};

// All names stand in a single key command, yet each request releases one key. The script ends only
// at the request after the last key.
TEST_F(Headless, EachKeyNameGivesItsCodeOneKeyPerRequest) {
  std::string script = "key";
  for (const KeyCase& k : kKeyNames) script += std::string(" ") + k.name;
  start(script + "\n");
  for (const KeyCase& k : kKeyNames) {
    SCOPED_TRACE(k.name);
    ask();
    EXPECT_EQ(take_all(), std::vector<uint16_t>{word(k.code, k.ch)});
  }
  EXPECT_EQ(host().commands_left(), 0u);
  EXPECT_THROW(ask(), HeadlessHost::ScriptEnded);
}

// The second argument of poll() tells whether the program is waiting for input. With false the
// command stays in the script, whatever time was asked for.
TEST_F(Headless, PollsThatAreNotHungryTakeNothingFromTheScript) {
  start("key A\n");
  host().poll(5, false, pc98::input());
  host().poll(0, false, pc98::input());
  EXPECT_TRUE(take_all().empty());
  EXPECT_EQ(host().commands_left(), 1u);
  ask();
  EXPECT_EQ(take_all(), std::vector<uint16_t>{word(0x1D, 'a')});
}

TEST_F(Headless, CommentsBlankLinesAndLineEnds) {
  // Comment and blank lines cost no request: seven lines here answer just four. A # ends a key
  // command, and a tab separates as well as a blank does.
  start(
      "# a script\n"
      "\n"
      "   # an indented comment\n"
      "key A   # after a command\n"
      "key\tS\r\n"
      "text a # b \r\n"
      "key RETURN");  // no line end at the end of the file
  ask();
  EXPECT_EQ(take_all(), std::vector<uint16_t>{word(0x1D, 'a')});
  ask();
  EXPECT_EQ(take_all(), std::vector<uint16_t>{word(0x1E, 's')});
  ask();
  // The text is the rest of the line verbatim, # and trailing blank included, CR not.
  std::vector<uint16_t> text;
  for (char c : std::string("a # b ")) text.push_back(word(pc98::K_TEXT, static_cast<uint8_t>(c)));
  EXPECT_EQ(take_all(), text);
  ask();
  EXPECT_EQ(take_all(), std::vector<uint16_t>{word(0x1C, 0x0D)});
  EXPECT_THROW(ask(), HeadlessHost::ScriptEnded);
}

// Every byte becomes a word of its own with K_TEXT as its code. Unlike the keys of a key command,
// they all arrive with one request.
TEST_F(Headless, TextGoesInAsShiftJisBytesAtOnce) {
  start("text 日本史 ｱ1\n");
  ask();
  std::vector<uint16_t> expected;
  for (char c : pc98::to_sjis("日本史 ｱ1"))
    expected.push_back(word(pc98::K_TEXT, static_cast<uint8_t>(c)));
  // Checked first because the expectation uses the same conversion: an empty result would
  // otherwise match an empty buffer.
  ASSERT_EQ(expected.size(), 9u);  // three full-width, a blank, a half-width kana, a digit
  EXPECT_EQ(take_all(), expected);
}

struct BadLine {
  const char* script;
  // Counted from 1, with blank and comment lines included.
  int line;
  const char* message;  // a part of the message
};
// Names are case-sensitive, so kp1, return and l are refused. A number of two decimal digits is no
// key name, and a hexadecimal one has to fit in a byte. Mouse steps have to fit in 16 bits, hence
// the refusal of 40000. Snap names may not contain a slash, so they cannot name another folder.
const BadLine kBadLines[] = {
    {"jump 3\n", 1, "unknown command 'jump'"},
    {"# c\n\nkey A\nkey FOO\n", 4, "unknown key name 'FOO'"},
    {"key\n", 1, "at least one key name"},
    {"key kp1\n", 1, "unknown key name 'kp1'"},
    {"key return\n", 1, "unknown key name"},
    {"key 0x\n", 1, "unknown key name"},
    {"key 0x100\n", 1, "unknown key name '0x100'"},
    {"key 0xG1\n", 1, "unknown key name"},
    {"key 10\n", 1, "unknown key name '10'"},
    {"key A\r\nkey B\r\n", 2, "unknown key name 'B'"},
    {"text\n", 1, "text needs a string"},
    {"text \n", 1, "text needs a string"},
    {"text 😀\n", 1, "Shift-JIS"},
    {"mouse 1\n", 1, "mouse needs 2 arguments"},
    {"mouse 1 2 3\n", 1, "too many arguments"},
    {"mouse a b\n", 1, "whole numbers"},
    {"mouse 1.5 2\n", 1, "whole numbers"},
    {"mouse 40000 0\n", 1, "whole numbers"},
    {"press M\n", 1, "press needs L or R"},
    {"release\n", 1, "release needs 1 argument"},
    {"press l\n", 1, "L or R"},
    {"snap\n", 1, "snap needs 1 argument"},
    {"snap ../up\n", 1, "bad snap name"},
    {"snap a/b\n", 1, "bad snap name"},
    {"snap a b\n", 1, "too many arguments"},
    {"wait\n", 1, "wait needs 1 argument"},
    {"wait -1\n", 1, "milliseconds"},
    {"wait 1.5\n", 1, "milliseconds"},
    {"wait 99999999999\n", 1, "milliseconds"},
};

// Construction alone has to throw: no request is made, so a mistake anywhere in a script shows
// before its first command runs.
TEST(HeadlessScript, ABadLineIsRefusedWithItsNumber) {
  for (const BadLine& c : kBadLines) {
    SCOPED_TRACE(c.script);
    try {
      HeadlessHost host(c.script, {});
      ADD_FAILURE() << "accepted";
    } catch (const HeadlessHost::ScriptError& e) {
      EXPECT_EQ(e.line, c.line);
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    }
  }
}

TEST_F(Headless, MouseMotionAndButtons) {
  // Starting from 100,100 the first motion leads to 107,98. The last one would lead to 107 - 200 =
  // -93 and stops at 0.
  start("mouse 7 -2\npress L\nrelease L\npress R\nmouse -200 0\n");
  // Function 0 resets the driver; a nonzero ax in return says that a mouse is there.
  pc98::MouseRegs r{0, 0, 0, 0};
  pc98::mouse_int(r);
  ASSERT_NE(r.ax, 0);
  // Function 4 places the pointer, which gives the relative motions a known start.
  r = {4, 0, 100, 100};
  pc98::mouse_int(r);
  // Function 3 reads the state: cx and dx hold the position, ax the left button and bx the right
  // one, with -1 for a button held down.
  auto read = [] {
    pc98::MouseRegs m{3, 0, 0, 0};
    pc98::mouse_int(m);
    return m;
  };
  ask();
  pc98::MouseRegs m = read();
  EXPECT_EQ(m.cx, 107);
  EXPECT_EQ(m.dx, 98);
  EXPECT_EQ(m.ax, 0);
  ask();
  EXPECT_EQ(read().ax, -1);
  ask();
  EXPECT_EQ(read().ax, 0);
  EXPECT_EQ(read().bx, 0);
  ask();
  EXPECT_EQ(read().bx, -1);
  ask();
  EXPECT_EQ(read().cx, 0);  // the driver clamps to its range
}

TEST_F(Headless, NoMouseOption) {
  HeadlessHost::Options o;
  o.mouse = false;
  start("", o);
  EXPECT_FALSE(host().has_mouse());
  pc98::MouseRegs r{0, 0, 0, 0};
  pc98::mouse_int(r);
  EXPECT_EQ(r.ax, 0);
}

// The calendar is the start value plus the whole seconds passed: 1000 becomes 1001 after 1500 ms
// and 1002 after 2100 ms. A negative sleep must not turn the clock back.
TEST_F(Headless, VirtualTimeMovesOnlyByWaitsAndDelays) {
  HeadlessHost::Options o;
  o.clock = 1000;
  start("wait 1500\nwait 0\nkey A\n", o);
  EXPECT_EQ(host().ticks_ms(), 0u);
  EXPECT_EQ(host().calendar_seconds(), 1000);
  host().poll(50, true, pc98::input());  // the time asked for does not pass by itself
  EXPECT_EQ(host().ticks_ms(), 1500u);
  EXPECT_EQ(host().calendar_seconds(), 1001);
  EXPECT_TRUE(take_all().empty());  // a wait queues nothing
  pc98::delay(600);
  EXPECT_EQ(host().ticks_ms(), 2100u);
  EXPECT_EQ(host().calendar_seconds(), 1002);
  EXPECT_EQ(pc98::time_seconds(), 1002);
  host().sleep_ms(-5);
  EXPECT_EQ(host().ticks_ms(), 2100u);
  ask();  // wait 0
  EXPECT_EQ(host().ticks_ms(), 2100u);
  ask();
  EXPECT_EQ(take_all(), std::vector<uint16_t>{word(0x1D, 'a')});
}

// The real clock may tick while the host starts, so its value is bracketed between two readings
// instead of compared with one.
TEST_F(Headless, CalendarStartsAtTheRealTimeWithoutClock) {
  long before = static_cast<long>(std::time(nullptr));
  start("");
  long after = static_cast<long>(std::time(nullptr));
  EXPECT_GE(host().calendar_seconds(), before);
  EXPECT_LE(host().calendar_seconds(), after);
  host().sleep_ms(5000);
  EXPECT_GE(host().calendar_seconds(), before + 5);
}

// The end is lasting: a program that catches the exception and asks again gets it again.
TEST_F(Headless, ARunDryScriptEndsTheRun) {
  start("# only a comment\n");
  EXPECT_THROW(ask(), HeadlessHost::ScriptEnded);
  EXPECT_THROW(ask(), HeadlessHost::ScriptEnded);
}

// A screen with graphics, palette, text and a blinking cell, snapped.
class Snapshots : public Headless {
 protected:
  // An ASSERT that fails in here leaves only this helper; the calling test goes on.
  void draw() {
    // The driver has to be registered before initgraph(), which is given an empty path to look for
    // one.
    ASSERT_GE(pc98::registerfarbgidriver(pc98::pc98_driver), 0);
    int driver = pc98::DETECT, mode = 0;
    pc98::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc98::graphresult(), pc98::grOk);
    pc98::textmode(1);
    // Palette levels run from 0 to 15 and are spread over 0 to 255 by a factor of 17, so 15, 8, 0
    // shows as 255, 136, 0 in the snapshot.
    pc98::setrgbpalette(5, 15, 8, 0);
    pc98::setfillstyle(pc98::SOLID_FILL, 5);
    pc98::bar(100, 50, 199, 99);
    pc98::gotoxy(1, 1);
    pc98::con() << "ABC";
    pc98::gotoxy(3, 2);
    pc98::con() << pc98::sj("年表");
    pc98::gotoxy(40, 10);
    // The escape sequence sets blinking and yellow, and the second one resets the attributes. This
    // cell makes the two blink phases differ.
    pc98::con() << "\x1b[5;33m"
                << "Z"
                << "\x1b[m";
  }
  TempDir dir;
};

TEST_F(Snapshots, SnapWritesTheShownFrameAndTheTextThenGoesOn) {
  HeadlessHost::Options o;
  o.snap_dir = dir / "new/folder";  // made when missing
  start("snap first\nkey RETURN\n", o);
  draw();
  ask();
  // The snapshot did not end the request: the key after it is queued.
  EXPECT_EQ(take_all(), std::vector<uint16_t>{word(0x1C, 0x0D)});

  Png png = read_png(o.snap_dir + "/first.png");
  ASSERT_TRUE(png.ok) << "not an 8-bit RGB PNG";
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 400u);
  // A point well inside the bar, which spans 100 to 199 across and 50 to 99 down.
  const uint8_t* bar = png.at(150, 75);
  EXPECT_EQ((std::vector<int>{bar[0], bar[1], bar[2]}), (std::vector<int>{255, 136, 0}));
  // Row for row what is shown, with blinking cells in their visible phase.
  std::vector<uint8_t> shown(640 * 400 * 3), hidden(640 * 400 * 3);
  pc98::compose(shown.data(), true);
  pc98::compose(hidden.data(), false);
  // Without a difference between the phases, the comparison below could not tell which one was
  // written.
  ASSERT_NE(shown, hidden);
  EXPECT_TRUE(png.rgb == shown);

  std::string text = read_file(o.snap_dir + "/first.txt");
  EXPECT_EQ(line_of(text, 1), "ABC");
  // The text began at column 3, so two blanks come before it.
  EXPECT_EQ(line_of(text, 2), "  年表");
  EXPECT_EQ(text, pc98::screen_text());
}

// The second request carries out the snapshot and, finding no input after it, ends the run in the
// same call. The picture has to be on disk before the exception leaves.
TEST_F(Snapshots, ASnapAtTheEndIsWrittenBeforeTheRunEnds) {
  HeadlessHost::Options o;
  o.snap_dir = dir.path();
  start("key A\nsnap last\n", o);
  draw();
  ask();
  take_all();
  EXPECT_THROW(ask(), HeadlessHost::ScriptEnded);
  EXPECT_TRUE(read_png(dir / "last.png").ok);
}

// The snap name is valid, so the script is accepted and the first key arrives. The failure shows
// only when the command runs, and it is reported with the same exception as a bad line.
TEST_F(Snapshots, ASnapThatCannotBeWrittenIsAnErrorOfItsLine) {
  std::ofstream(dir / "file") << "not a folder";
  HeadlessHost::Options o;
  // A plain file stands where the folder should be, so the folder can be neither used nor made.
  o.snap_dir = dir / "file";
  start("key A\n\nsnap x\n", o);
  draw();
  ask();
  try {
    ask();
    ADD_FAILURE() << "no error";
  } catch (const HeadlessHost::ScriptError& e) {
    EXPECT_EQ(e.line, 3);
  }
}

TEST_F(Headless, TraceIsWrittenLineByLineAndNotKept) {
  TempDir dir;
  HeadlessHost::Options o;
  o.trace_path = dir / "trace.txt";
  start("", o);
  pc98::set_display_open(true);  // the bell goes to the screen, not the terminal
  // The tone's length is known only when it stops, so sound, delay and nosound together give one
  // line, "tone 440 100".
  pc98::sound(440);
  pc98::delay(100);
  pc98::nosound();
  pc98::con() << "\a";
  // The speaker and the console trace; the host adds nothing of its own.
  EXPECT_EQ(read_file(o.trace_path), "tone 440 100\nbell\n");  // while the host still runs
  EXPECT_TRUE(host().trace_lines().empty()) << "not kept: a long run would fill the memory";
}

// The path is tried in the constructor, so even an empty script with no request made is refused.
TEST(HeadlessTrace, AnUnwritableTraceFileIsRefused) {
  TempDir dir;
  HeadlessHost::Options o;
  o.trace_path = dir / "missing/trace.txt";
  EXPECT_THROW(HeadlessHost("", o), std::runtime_error);
}

}  // namespace
