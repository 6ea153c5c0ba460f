// SPDX-License-Identifier: GPL-2.0-or-later
// Scanners driven through the keyboard buffer and the mouse.
#include <cstring>
#include <deque>
#include <functional>

#include "pc98/bios.h"
#include "pc98/sjis.h"
#include "pc98/textscreen.h"
#include "support/params.h"
#include "ui/base.h"
#include "ui/key98.h"
#include "ui/np_scan.h"
#include "ui_test.h"

namespace {

using pc98::KeyCode;

// A key that no table knows: pushed after every case's keys, it must be left in the buffer,
// which shows that the scan ended on the case's last key and not before.
constexpr KeyCode SENTINEL = pc98::K_Z;

// The columns of the widest note of the top menu.
constexpr int NOTE_COLUMNS = 36;

// A note as the text screen shows it, without its trailing blanks.
std::string shown(std::string note) { return note.erase(note.find_last_not_of(' ') + 1); }

// Shared plumbing for the scanner tests. Keys can be queued before the scan starts, or handed over
// one step at a time through host.feed, which runs when the scan finds the keyboard buffer empty.
class Scanning : public UiTest {
 protected:
  // The character is 0 for every key, so only the key code can steer the scan.
  static void push(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) pc98::input().key(k, 0);
    pc98::input().key(SENTINEL, 0);
  }
  static void expect_sentinel_left() {
    // A scan that stopped early leaves one of the case's own keys here. One that read too far has
    // emptied the buffer, and with no feed set the read then throws Starved instead of hanging.
    NoWaitKey k;
    EXPECT_EQ(k.get(), SENTINEL);
  }

  // Input given one step per empty poll. The pass that reads the last step's effect polls once
  // more, so a few idle polls are allowed before the scan counts as stuck.
  std::deque<std::function<void()>> steps;
  void feed_steps() {
    // The idle counter lives in the closure, so each call of feed_steps starts again from 0. Two
    // polls without a step are let through and the third throws.
    host.feed = [this, idle = 0]() mutable {
      if (steps.empty()) {
        if (++idle > 2) throw test_support::FakeHost::Starved{};
        return;
      }
      steps.front()();
      steps.pop_front();
    };
  }
};

// One key press has two results: cur is the item that kscan returns, and cmd is what saycmd gives
// afterwards.
struct TableCase {
  const char* name;
  bool fscan;  // the record-file menu's scanner
  int type;
  int start;
  std::vector<KeyCode> keys;
  int cur, cmd;
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class KeyTables : public Scanning, public ::testing::WithParamInterface<TableCase> {};

TEST_P(KeyTables, EndWithItemAndCommand) {
  const TableCase& c = GetParam();
  push(c.keys);
  // Both results are copied out here because each scanner lives only in its own branch, and saycmd
  // has to be asked after kscan has ended.
  int result, cmd;
  if (c.fscan) {
    FScan s;
    // The last two arguments are the item count and the scanner type. With a count of 8 the items
    // run from 0 to 7, the limits that the no-wrap cases test.
    s.set(8, 6, 0, 1, 0, 20, 8, c.type);
    result = s.kscan(c.start);
    cmd = s.saycmd();
  } else {
    Scan s;
    s.set(67, 2, 0, 2, 0, 20, 8, c.type);
    result = s.kscan(c.start);
    cmd = s.saycmd();
  }
  EXPECT_EQ(result, c.cur);
  EXPECT_EQ(cmd, c.cmd);
  expect_sentinel_left();
}

const TableCase table_cases[] = {
    // Menus.
    {"MenuReturn", false, SCAN_MENU, 3, {pc98::K_RETURN}, 3, CMD_CHOSEN},
    {"MenuEscIsTheEndItem", false, SCAN_MENU, 5, {pc98::K_ESC}, 1, CMD_CHOSEN},
    {"MenuEscFromTheFirstItem", false, SCAN_MENU, 0, {pc98::K_ESC}, 1, CMD_CHOSEN},
    {"MenuUp", false, SCAN_MENU, 3, {pc98::K_UP, pc98::K_RETURN}, 2, CMD_CHOSEN},
    {"MenuLeft", false, SCAN_MENU, 3, {pc98::K_LEFT, pc98::K_RETURN}, 2, CMD_CHOSEN},
    {"MenuDown", false, SCAN_MENU, 3, {pc98::K_DOWN, pc98::K_RETURN}, 4, CMD_CHOSEN},
    {"MenuRight",
     false,
     SCAN_MENU,
     3,
     {pc98::K_RIGHT, pc98::K_DOWN, pc98::K_RETURN},
     5,
     CMD_CHOSEN},
    {"MenuNoWrapAtTheTop",
     false,
     SCAN_MENU,
     0,
     {pc98::K_UP, pc98::K_LEFT, pc98::K_RETURN},
     0,
     CMD_CHOSEN},
    {"MenuNoWrapAtTheBottom",
     false,
     SCAN_MENU,
     7,
     {pc98::K_DOWN, pc98::K_DOWN, pc98::K_RETURN},
     7,
     CMD_CHOSEN},
    {"MenuBackFromTheTop",
     false,
     SCAN_MENU,
     0,
     {pc98::K_UP, pc98::K_DOWN, pc98::K_RETURN},
     1,
     CMD_CHOSEN},
    {"MenuS", false, SCAN_MENU, 3, {pc98::K_S}, 3, CMD_MENU_S},
    {"MenuTab", false, SCAN_MENU, 3, {pc98::K_TAB}, 3, CMD_MENU_TAB},
    {"MenuHome", false, SCAN_MENU, 3, {pc98::K_HOME}, 3, CMD_MENU_HOME},
    {"MenuR", false, SCAN_MENU, 3, {pc98::K_R}, 3, CMD_MENU_R},
    {"MenuQ", false, SCAN_MENU, 3, {pc98::K_Q}, 3, CMD_MENU_Q},
    {"MenuA", false, SCAN_MENU, 3, {pc98::K_A}, 3, CMD_MENU_A},
    {"MenuX", false, SCAN_MENU, 3, {pc98::K_X}, 3, CMD_MENU_X},
    {"MenuIgnoresOtherKeys",
     false,
     SCAN_MENU,
     3,
     {pc98::K_SPACE, pc98::K_BS, pc98::K_DEL, pc98::K_KP7, pc98::K_HELP, pc98::K_RETURN},
     3,
     CMD_CHOSEN},
    // Era selection.
    {"EraReturn", false, SCAN_LESSON, 2, {pc98::K_RETURN}, 2, CMD_CONFIRM},
    {"EraSpaceTogglesWithCommandZero", false, SCAN_LESSON, 2, {pc98::K_SPACE}, 2, CMD_CHOSEN},
    {"EraDel", false, SCAN_LESSON, 2, {pc98::K_DEL}, 2, CMD_CLEAR_ALL},
    {"EraHome", false, SCAN_LESSON, 2, {pc98::K_HOME}, 2, CMD_SELECT_ALL},
    {"EraUpLeft", false, SCAN_LESSON, 2, {pc98::K_UP, pc98::K_LEFT, pc98::K_SPACE}, 0, CMD_CHOSEN},
    {"EraDownRight",
     false,
     SCAN_LESSON,
     2,
     {pc98::K_DOWN, pc98::K_RIGHT, pc98::K_SPACE},
     4,
     CMD_CHOSEN},
    {"EraEscDoesNothing", false, SCAN_LESSON, 2, {pc98::K_ESC, pc98::K_RETURN}, 2, CMD_CONFIRM},
    {"EraNoWrap", false, SCAN_LESSON, 7, {pc98::K_DOWN, pc98::K_SPACE}, 7, CMD_CHOSEN},
    // Answer rows.
    {"RowsReturn", false, SCAN_ANSWER, 4, {pc98::K_RETURN}, 4, CMD_CHOSEN},
    {"RowsEsc", false, SCAN_ANSWER, 4, {pc98::K_ESC}, 4, CMD_ESC},
    {"RowsDel", false, SCAN_ANSWER, 4, {pc98::K_DEL}, 4, CMD_DEL},
    {"RowsBs", false, SCAN_ANSWER, 4, {pc98::K_BS}, 4, CMD_BS},
    {"RowsTenKeyMinus", false, SCAN_ANSWER, 4, {pc98::K_KP_MINUS}, 4, CMD_KP_MINUS},
    {"RowsHelp", false, SCAN_ANSWER, 4, {pc98::K_HELP}, 4, CMD_HELP},
    {"RowsHome", false, SCAN_ANSWER, 4, {pc98::K_HOME}, 4, CMD_HOME},
    {"RowsUpDown",
     false,
     SCAN_ANSWER,
     4,
     {pc98::K_UP, pc98::K_UP, pc98::K_DOWN, pc98::K_RETURN},
     3,
     CMD_CHOSEN},
    {"RowsIgnoreLeftRight",
     false,
     SCAN_ANSWER,
     4,
     {pc98::K_LEFT, pc98::K_RIGHT, pc98::K_RIGHT, pc98::K_RETURN},
     4,
     CMD_CHOSEN},
    {"RowsNoWrap", false, SCAN_ANSWER, 0, {pc98::K_UP, pc98::K_RETURN}, 0, CMD_CHOSEN},
    // Record-file menu.
    {"FilesEsc", true, SCAN_FILES, 2, {pc98::K_ESC}, 2, CMD_ESC},
    {"FilesReturn", true, SCAN_FILES, 2, {pc98::K_RETURN}, 2, CMD_CHOSEN},
    {"FilesUpLeft", true, SCAN_FILES, 2, {pc98::K_UP, pc98::K_LEFT, pc98::K_RETURN}, 0, CMD_CHOSEN},
    {"FilesDownRight",
     true,
     SCAN_FILES,
     2,
     {pc98::K_DOWN, pc98::K_RIGHT, pc98::K_RETURN},
     4,
     CMD_CHOSEN},
    {"FilesNoWrapAtTheBottom",
     true,
     SCAN_FILES,
     0,
     {pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN,
      pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_RETURN},
     7,
     CMD_CHOSEN},
    {"FilesNoWrapAtTheTop", true, SCAN_FILES, 0, {pc98::K_UP, pc98::K_RETURN}, 0, CMD_CHOSEN},
    {"FilesIgnoreOtherKeys",
     true,
     SCAN_FILES,
     1,
     {pc98::K_SPACE, pc98::K_HOME, pc98::K_DEL, pc98::K_RETURN},
     1,
     CMD_CHOSEN},
};

INSTANTIATE_TEST_SUITE_P(Scan, KeyTables, ::testing::ValuesIn(table_cases),
                         test_support::CaseName());

TEST_F(Scanning, EveryKeyInTheEraSelectionRingsTheBell) {
  push({pc98::K_ESC, pc98::K_BS, pc98::K_1, pc98::K_UP, pc98::K_DOWN, pc98::K_DOWN, pc98::K_SPACE});
  Scan s;
  s.set(2, 4, 0, 1, 0, 20, 8, SCAN_LESSON);
  EXPECT_EQ(s.kscan(3), 4);
  EXPECT_EQ(host.bells, 7);
  EXPECT_EQ(lines_starting(host.traced, "bell").size(), 7u);
  expect_sentinel_left();
}

TEST_F(Scanning, OtherScannersDoNotRing) {
  push({pc98::K_SPACE, pc98::K_DOWN, pc98::K_RETURN});
  Scan s;
  s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
  s.kscan(0);
  EXPECT_EQ(host.bells, 0);
}

TEST_F(Scanning, AScannerOfAnotherTypeIgnoresEveryKey) {
  for (int type : {2, int{SCAN_FILES}}) {  // a Scan has no table of its own for the record files
    pc98::input().key(pc98::K_RETURN, 0);
    pc98::input().key(pc98::K_ESC, 0);
    Scan s;
    s.set(67, 2, 0, 2, 0, 20, 8, type);
    EXPECT_THROW(s.kscan(0), test_support::FakeHost::Starved) << type;
  }
  pc98::input().key(pc98::K_RETURN, 0);
  FScan f;
  f.set(8, 6, 0, 1, 0, 20, 4, SCAN_MENU);
  EXPECT_THROW(f.kscan(0), test_support::FakeHost::Starved);
}

struct PadCase {
  std::vector<KeyCode> keys;
  int cur;
};
void PrintTo(const PadCase& c, std::ostream* os) { *os << "keys giving " << c.cur; }

class YearPad : public Scanning, public ::testing::WithParamInterface<PadCase> {};

TEST_P(YearPad, EndsOnItsFirstPadKey) {
  push(GetParam().keys);
  Scan s;
  s.set(0, 0, 0, 0, 0, 0, PAD_KEYS, SCAN_PAD);
  EXPECT_EQ(s.kscan(), GetParam().cur);
  expect_sentinel_left();
}

INSTANTIATE_TEST_SUITE_P(Keys, YearPad,
                         ::testing::Values(PadCase{{pc98::K_KP0}, 0}, PadCase{{pc98::K_KP1}, 1},
                                           PadCase{{pc98::K_KP2}, 2}, PadCase{{pc98::K_KP3}, 3},
                                           PadCase{{pc98::K_KP4}, 4}, PadCase{{pc98::K_KP5}, 5},
                                           PadCase{{pc98::K_KP6}, 6}, PadCase{{pc98::K_KP7}, 7},
                                           PadCase{{pc98::K_KP8}, 8}, PadCase{{pc98::K_KP9}, 9},
                                           PadCase{{pc98::K_ESC}, PAD_ESC},
                                           PadCase{{pc98::K_BS}, PAD_BS},
                                           PadCase{{pc98::K_DEL}, PAD_DEL},
                                           PadCase{{pc98::K_RETURN}, PAD_RETURN},
                                           // Main-row digits and the cursor keys are not pad keys.
                                           PadCase{{pc98::K_7, pc98::K_1, pc98::K_0, pc98::K_UP,
                                                    pc98::K_DOWN, pc98::K_KP_MINUS, pc98::K_KP7},
                                                   7}),
                         [](const auto& p) { return "Key" + std::to_string(p.index); });

TEST_F(Scanning, YearPadDrawsNoTags) {
  push({pc98::K_KP3});
  Scan s;
  s.set(5, 5, 0, 1, 0, 0, PAD_KEYS, SCAN_PAD);
  s.kscan();
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "");
}

TEST_F(Scanning, TagFollowsTheItemAndIsRemovedAtTheEnd) {
  push({pc98::K_DOWN, pc98::K_DOWN});
  std::vector<std::string> during;
  host.feed = [&] {
    if (!during.empty()) return;
    for (int r = 1; r <= 20; ++r) during.push_back(row(r));
    pc98::input().key(pc98::K_RETURN, 0);
  };
  Scan s;
  s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
  EXPECT_EQ(s.kscan(0), 2);
  ASSERT_EQ(during.size(), 20u);
  for (int item = 0; item < 8; ++item) {
    const std::string& line = during[static_cast<size_t>(2 + 2 * item - 1)];
    const char shown = line.size() >= 67 ? line[66] : ' ';
    EXPECT_EQ(shown, item == 2 ? '>' : ' ') << item;
  }
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(row(r).find('>'), std::string::npos) << r;
  EXPECT_EQ(pc98::text::attribute(), 0) << "tagclr leaves the console black";
}

TEST_F(Scanning, TopMenuNoteFollowsTheItem) {
  push({pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN});
  std::string note;
  host.feed = [&] {
    note = row(19);
    pc98::input().key(pc98::K_UP, 0);
    pc98::input().key(pc98::K_RETURN, 0);
  };
  Scan s;
  s.getmestype(NOTE_MENU);
  s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
  EXPECT_EQ(s.kscan(0), 4);
  EXPECT_EQ(note, std::string(24, ' ') + shown(MENU_NOTES[5]));
  // The note of the last item shown stays, covering the longer one before it.
  EXPECT_EQ(row(19), std::string(24, ' ') + shown(MENU_NOTES[4]));
}

class Notes : public Scanning, public ::testing::WithParamInterface<int> {};

// Every note is as wide as the widest before it, so that it covers that one whole.
TEST_P(Notes, WrittenWithTheirTrailingBlanksAtColumn25OfRow19) {
  const int item = GetParam();
  const bool known = item >= 0 && item < MENU_NOTE_COUNT;
  const std::string note = known ? MENU_NOTES[item] : "";
  const int columns = static_cast<int>(std::strlen(pc98::sj(note.c_str())));
  if (known) {
    EXPECT_GE(columns, NOTE_COLUMNS);
  }
  mark_row(25, 19, 46);
  Scan().snote_mes(item);
  EXPECT_EQ(row(19), std::string(24, ' ') + note + std::string(46 - columns, '#'));
  EXPECT_EQ(pc98::wherey(), 19);
  EXPECT_EQ(pc98::wherex(), 25 + columns);
}

INSTANTIATE_TEST_SUITE_P(TopMenu, Notes, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, -1),
                         [](const auto& p) { return "Item" + std::to_string(p.index); });

TEST_F(Scanning, NotesOnlyForTheTopMenu) {
  push({pc98::K_RETURN});
  Scan s;
  s.getmestype(NOTE_MENU - 1);
  s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
  s.kscan(0);
  EXPECT_EQ(row(19), "");
}

// The mouse path. Each step runs when the scan next polls an empty keyboard, so its effect
// shows in the pass after it.
struct MouseCase {
  const char* name;
  int mouse_dx, mouse_dy, count, start;
  bool held;  // left button down before the scan starts
  std::vector<std::function<void()>> steps;
  int cur, cmd;
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

// These helpers build steps for later. They capture by value because the closures are kept in a
// table and run long after the helper's arguments are gone.
auto move(int dx, int dy) {
  return [=] { pc98::input().mouse_motion(dx, dy); };
}
auto press(int button) {
  return [=] { pc98::input().mouse_button(button, true); };
}
auto release(int button) {
  return [=] { pc98::input().mouse_button(button, false); };
}
auto key(KeyCode k) {
  return [=] { pc98::input().key(k, 0); };
}
// Uses up one poll without any input, so the scan makes a full pass with the mouse unchanged.
auto nothing() {
  return [] {};
}

class Mouse : public Scanning, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(Mouse, EndsOnAFreshClick) {
  const MouseCase& c = GetParam();
  if (c.held) pc98::input().mouse_button(0, true);
  steps.assign(c.steps.begin(), c.steps.end());
  feed_steps();
  Scan s;
  s.getismouse(1);
  s.set(67, 2, 0, 2, c.mouse_dx, c.mouse_dy, c.count, SCAN_MENU);
  EXPECT_EQ(s.kscan(c.start), c.cur);
  EXPECT_EQ(s.saycmd(), c.cmd);
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
  EXPECT_EQ(pc98::text::attribute(), 0) << "tagclr leaves the console black";
}

const MouseCase mouse_cases[] = {
    {"ClickTakesTheItemUnderThePointer", 0, 20, 8, 0, false, {move(0, 45), press(0)}, 2, 0},
    {"TwentyUnitsPerItem", 0, 20, 8, 0, false, {move(0, 20), move(0, 19), press(0)}, 1, 0},
    {"RightButtonEndsToo", 0, 20, 8, 0, false, {move(0, 65), press(1)}, 3, 0},
    {"PointerStartsOnTheStartItem", 0, 20, 8, 3, false, {press(0)}, 3, 0},
    {"HeldButtonDoesNotEndANewScan",
     0,
     20,
     8,
     0,
     true,
     {nothing(), move(0, 40), release(0), press(0)},
     2,
     0},
    {"PastTheLastBandSelectsTheLastItem", 0, 20, 8, 0, false, {move(0, 1000), press(0)}, 7, 0},
    {"AboveTheFirstBandStaysOnTheFirst", 0, 20, 8, 4, false, {move(0, -1000), press(0)}, 0, 0},
    {"PointerFollowsKeys",
     0,
     20,
     8,
     0,
     false,
     {key(pc98::K_DOWN), key(pc98::K_DOWN), press(0)},
     2,
     0},
    // A key past the last item leaves the pointer on it, so the next key moves at once.
    {"KeyPastTheLastItemIsNotKept",
     0,
     20,
     8,
     7,
     false,
     {key(pc98::K_DOWN), key(pc98::K_UP), press(0)},
     6,
     0},
    {"KeyPastTheFirstItemIsNotKept",
     0,
     20,
     8,
     0,
     false,
     {key(pc98::K_UP), key(pc98::K_DOWN), press(0)},
     1,
     0},
    {"KeyPastTheLastOfTwoAcross",
     20,
     0,
     2,
     1,
     false,
     {key(pc98::K_RIGHT), key(pc98::K_LEFT), press(0)},
     0,
     0},
    {"KeyEndsWithItsCommand", 0, 20, 8, 0, false, {move(0, 60), key(pc98::K_S)}, 3, 20},
    {"EscKeyIsTheEndItem", 0, 20, 8, 5, false, {key(pc98::K_ESC)}, 1, 0},
    {"HorizontalSteps", 20, 0, 2, 0, false, {move(25, 300), press(0)}, 1, 0},
    {"HorizontalPastTheLast", 20, 0, 2, 0, false, {move(1000, 0), press(0)}, 1, 0},
    // No step set: the pointer selects nothing, keys still move and a click still ends.
    {"NoStepsKeepTheItem", 0, 0, 8, 2, false, {move(300, 300), key(pc98::K_DOWN), press(0)}, 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Scan, Mouse, ::testing::ValuesIn(mouse_cases), test_support::CaseName());

TEST_F(Scanning, MouseTravelIsLimitedToTheItemsBands) {
  host.feed = [step = 0]() mutable {
    if (step++ == 0)
      pc98::input().mouse_motion(500, 1000);
    else
      pc98::input().mouse_button(0, true);
  };
  Scan s;
  s.getismouse(1);
  s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
  s.kscan(0);
  pc98::MouseRegs regs{3, 0, 0, 0};
  pc98::mouse_int(regs);
  EXPECT_EQ(regs.cx, 18);
  EXPECT_EQ(regs.dx, 8 * 20 + 18);
}

TEST_F(Scanning, KeyboardPathIgnoresTheMouse) {
  for (int ismouse : {0, 2}) {
    steps = {release(0), press(0), release(0), press(0), key(pc98::K_DOWN), key(pc98::K_RETURN)};
    feed_steps();
    Scan s;
    s.getismouse(ismouse);
    s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
    EXPECT_EQ(s.kscan(0), 1) << ismouse;
    EXPECT_TRUE(steps.empty()) << ismouse;
  }
}

TEST_F(Scanning, FScanMousePathLikeScan) {
  steps = {move(0, 30), press(0)};
  feed_steps();
  FScan f;
  f.getismouse(1);
  f.set(8, 6, 0, 1, 0, 20, 4, SCAN_FILES);
  EXPECT_EQ(f.kscan(0), 1);
}

// A pointer that points (a window's mouse, a finger): the item drawn under it, whatever the
// relative mouse's travel says. The screens' own layouts: the top menu's buttons, the continue
// box's two boxes, the era rows with their chart cells, the answer rows.
struct PointCase {
  const char* name;
  int ismouse;  // the keyboard path takes clicks that point as well
  int tag_x, tag_y, tag_dx, tag_dy, count, start;
  int dx, dy, w, h;  // the items' area off their tags
  std::vector<std::function<void()>> steps;
  int cur;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

auto at(int x, int y) {
  return [=] { pc98::input().mouse_at(x, y); };
}
auto tap(int x, int y) {
  return [=] {
    pc98::input().mouse_at(x, y);
    pc98::input().mouse_button(0, true);
    pc98::input().mouse_button(0, false);
  };
}

class Pointing : public Scanning, public ::testing::WithParamInterface<PointCase> {};

TEST_P(Pointing, ChoosesTheItemDrawnThere) {
  const PointCase& c = GetParam();
  steps.assign(c.steps.begin(), c.steps.end());
  feed_steps();
  Scan s;
  s.getismouse(c.ismouse);
  s.set(c.tag_x, c.tag_y, c.tag_dx, c.tag_dy, c.tag_dx ? 20 : 0, c.tag_dy ? 20 : 0, c.count,
        SCAN_MENU);
  s.items(c.dx, c.dy, c.w, c.h);
  EXPECT_EQ(s.kscan(c.start), c.cur);
  EXPECT_EQ(s.saycmd(), CMD_CHOSEN);
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
}

#define TOP_MENU 67, 2, 0, 2, 8
#define TOP_AREA 0, -6, 104, 32
const PointCase point_cases[] = {
    // 終了, the second button, at 540..620 x 60..76; the relative travel would give item 0.
    {"TopMenuEnd", 1, TOP_MENU, 0, TOP_AREA, {tap(580, 68)}, 1},
    {"TopMenuLastButton", 1, TOP_MENU, 0, TOP_AREA, {tap(545, 300)}, 7},
    {"TopMenuShadowCorner", 1, TOP_MENU, 3, TOP_AREA, {tap(631, 45)}, 0},
    // Between two buttons, on the chart, beside the screen's right edge: nothing; the next tap.
    {"GapBetweenButtonsIsNoItem", 1, TOP_MENU, 3, TOP_AREA, {tap(580, 50), tap(580, 110)}, 2},
    {"ChartIsNoItem", 1, TOP_MENU, 0, TOP_AREA, {tap(150, 70), tap(560, 190)}, 4},
    {"KeyboardPathTakesATap", 0, TOP_MENU, 0, TOP_AREA, {tap(580, 268)}, 6},
    // Hovering moves the tag; a key then moves on from there; Return takes it.
    {"HoverThenKeys",
     1,
     TOP_MENU,
     0,
     TOP_AREA,
     {at(580, 108), key(pc98::K_DOWN), key(pc98::K_RETURN)},
     3},
    // A move of the relative mouse hands the choice back to its travel.
    {"RelativeMoveTakesOver", 1, TOP_MENU, 0, TOP_AREA, {at(580, 268), move(0, 45), press(0)}, 2},
    // The continue box: 続ける and ﾒﾆｭｰへ side by side.
    {"ContinueMenu", 1, 19, 8, 9, 0, 2, 0, -4, -10, 70, 40, {tap(250, 160)}, 1},
    {"ContinueGoOn", 1, 19, 8, 9, 0, 2, 1, -4, -10, 70, 40, {tap(141, 131)}, 0},
    // Era rows: the name or the era's chart cell, one text row each.
    {"EraByItsCell", 1, 2, 4, 0, 1, 13, 0, 0, 0, 128, 20, {tap(120, 165)}, 5},
    {"EraBesideTheRows", 1, 2, 4, 0, 1, 13, 0, 0, 0, 128, 20, {tap(140, 165), tap(30, 61)}, 0},
    // Answer rows from row 7.
    {"AnswerRow", 1, 46, 7, 0, 1, 10, 0, 0, 0, 272, 20, {tap(500, 259)}, 6},
};
#undef TOP_MENU
#undef TOP_AREA

INSTANTIATE_TEST_SUITE_P(Scan, Pointing, ::testing::ValuesIn(point_cases),
                         test_support::CaseName());

TEST_F(Scanning, APointerAtRestBeforeTheScanChoosesNothing) {
  // Where a finger last was on the screen before does not move the new scan's tag.
  pc98::input().mouse_at(580, 108);
  steps = {key(pc98::K_RETURN)};
  feed_steps();
  Scan s;
  s.getismouse(1);
  s.set(67, 2, 0, 2, 0, 20, 8, SCAN_MENU);
  s.items(0, -6, 104, 32);
  EXPECT_EQ(s.kscan(5), 5);
}

TEST_F(Scanning, WithoutAnAreaAnItemIsItsTag) {
  Scan s;
  s.set(19, 8, 9, 0, 20, 0, 2, SCAN_MENU);
  EXPECT_EQ(s.item_at(144, 140), 0);
  EXPECT_EQ(s.item_at(159, 159), 0);
  EXPECT_EQ(s.item_at(160, 140), -1);
  EXPECT_EQ(s.item_at(216, 150), 1);
}

}  // namespace
