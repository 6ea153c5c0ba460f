// SPDX-License-Identifier: GPL-2.0-or-later
// Key readers and tone patterns.
#include "pc98/bios.h"
#include "ui/base.h"
#include "ui/key98.h"
#include "ui_test.h"

namespace {

using Keys = UiTest;

TEST_F(Keys, KeyGetWaitsWithCtrlBreakOffAndRestoresIt) {
  pc98::ctrl_break(3);
  int during = -1;
  // Runs when the reader finds the keyboard empty, so it samples ctrl_break in the middle of the
  // wait. The call sets a value and returns the old one, hence the second call to put it back. The
  // Return pushed last ends the wait.
  host.feed = [&] {
    during = pc98::ctrl_break(0);
    pc98::ctrl_break(during);
    pc98::input().key(pc98::K_RETURN, 0x0D);
  };
  EXPECT_EQ(Key().get(), pc98::K_RETURN);  // the key code, not the character
  EXPECT_EQ(during, 0);
  EXPECT_EQ(pc98::ctrl_break(3), 3);
}

TEST_F(Keys, KeyGetDeliversEscAsZero) {
  pc98::input().key(pc98::K_ESC, 0x1B);
  EXPECT_EQ(Key().get(), 0);
}

TEST_F(Keys, NoWaitKeyTakesAWaitingKeyOnceWithCtrlBreakOn) {
  pc98::ctrl_break(0);
  int during = -1;
  // Pushes no key, so the third get still finds nothing and returns -1.
  host.feed = [&] {
    during = pc98::ctrl_break(5);
    pc98::ctrl_break(during);
  };
  pc98::input().key(pc98::K_ESC, 0x1B);
  pc98::input().key(pc98::K_A, 'a');
  NoWaitKey k;
  EXPECT_EQ(k.get(), 0);  // ESC is a key, not "none"
  EXPECT_EQ(k.get(), pc98::K_A);
  EXPECT_EQ(k.get(), -1);
  EXPECT_EQ(during, 5);
  EXPECT_EQ(pc98::ctrl_break(0), 0);
}

TEST_F(Keys, ReadersRestoreCtrlBreakWhenTheWaitIsLeftByAnException) {
  pc98::ctrl_break(3);
  // With no feed set, an empty keyboard makes the fake host throw Starved through the reader, so
  // the old state has to come back during unwinding.
  EXPECT_THROW(Key().get(), test_support::FakeHost::Starved);
  EXPECT_EQ(pc98::ctrl_break(3), 3);
  EXPECT_THROW(NoWaitKey().get(), test_support::FakeHost::Starved);
  EXPECT_EQ(pc98::ctrl_break(3), 3);
}

struct ToneCase {
  int n;
  std::vector<std::string> tones;
};
void PrintTo(const ToneCase& c, std::ostream* os) { *os << "pattern " << c.n; }

class Alarm : public UiTest, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(Alarm, PlaysItsPatternAndEndsSilent) {
  // The temporary PlaySound is destroyed at the end of this statement, so the silence check below
  // runs after that.
  EXPECT_EQ(PlaySound().alarm(GetParam().n), 0);
  EXPECT_EQ(lines_starting(host.traced, "tone "), GetParam().tones);
  EXPECT_EQ(host.speaker_hz, 0);
}

// Patterns 3 and -1 play nothing and still return 0. Names use the case index because GoogleTest
// allows no minus sign in them.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Alarm,
    ::testing::Values(ToneCase{0, {"tone 600 80", "tone 800 80", "tone 1000 80", "tone 1200 80"}},
                      ToneCase{1,
                               {"tone 100 40", "tone 80 40", "tone 100 40", "tone 80 40",
                                "tone 100 40", "tone 80 40"}},
                      ToneCase{2, {"tone 4000 100", "tone 1200 40"}}, ToneCase{3, {}},
                      ToneCase{-1, {}}),
    [](const auto& p) { return "Pattern" + std::to_string(p.index); });

}  // namespace
