// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard buffer: order, testing without taking, waiting, bounds, input-method text and
// the Ctrl-Break state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "support/fake_host.h"

namespace {

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    boot(&host);
    pc98::set_display_open(true);
  }
  std::vector<uint16_t> take_all() {
    std::vector<uint16_t> out;
    uint16_t w;
    while (pc98::kb_take(w)) out.push_back(w);
    return out;
  }
  test_support::FakeHost host;
};

TEST_F(Keyboard, KeysComeInTheOrderTheyWerePressed) {
  pc98::input().key(pc98::K_DOWN, 0);
  pc98::input().key(pc98::K_ESC, 0x1B);
  pc98::input().key(pc98::K_RETURN, 0x0D);
  EXPECT_EQ(pc98::kb_wait(), pc98::K_DOWN << 8);
  EXPECT_EQ(take_all(),
            (std::vector<uint16_t>{pc98::K_ESC << 8 | 0x1B, pc98::K_RETURN << 8 | 0x0D}));
}

TEST_F(Keyboard, SenseDoesNotTake) {
  pc98::input().key(pc98::K_ESC, 0x1B);  // ESC is code 0: a real key, not "none"
  uint16_t w = 0xFFFF;
  ASSERT_TRUE(pc98::kb_sense(w));
  EXPECT_EQ(w >> 8, pc98::K_ESC);
  ASSERT_TRUE(pc98::kb_sense(w));
  EXPECT_EQ(w >> 8, pc98::K_ESC);
  ASSERT_TRUE(pc98::kb_take(w));
  EXPECT_EQ(w >> 8, pc98::K_ESC);
  EXPECT_FALSE(pc98::kb_take(w));
  EXPECT_EQ(host.hungry_polls, 0);  // nothing was waited for while a key was there
}

TEST_F(Keyboard, SenseOnAnEmptyBufferWaitsOnceForTheHost) {
  host.feed = [] {};
  uint16_t w = 1234;
  EXPECT_FALSE(pc98::kb_sense(w));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(host.hungry_polls, 1);
  host.feed = [] { pc98::input().key(pc98::K_UP, 0); };
  ASSERT_TRUE(pc98::kb_sense(w));  // a key that arrives during the wait is seen at once
  EXPECT_EQ(w >> 8, pc98::K_UP);
  EXPECT_EQ(host.hungry_polls, 2);
}

TEST_F(Keyboard, TakeNeverWaits) {
  uint16_t w;
  EXPECT_FALSE(pc98::kb_take(w));  // the host would throw if it were asked
  EXPECT_EQ(host.hungry_polls, 0);
}

TEST_F(Keyboard, WaitWaitsUntilAKeyComes) {
  host.feed = [this] {
    if (host.hungry_polls == 3) pc98::input().key(pc98::K_KP7, 0x37);
  };
  EXPECT_EQ(pc98::kb_wait() >> 8, pc98::K_KP7);
  EXPECT_EQ(host.hungry_polls, 3);
}

TEST_F(Keyboard, QuitRequestLeavesTheWait) {
  host.feed = [] { pc98::request_quit(); };
  EXPECT_THROW(pc98::kb_wait(), pc98::QuitRequested);
}

TEST_F(Keyboard, FullBufferDropsWhatDoesNotFit) {
  for (int i = 0; i < 300; ++i)
    pc98::input().key(static_cast<uint8_t>(i % 0x50), static_cast<uint8_t>(i));
  std::vector<uint16_t> got = take_all();
  ASSERT_EQ(got.size(), 256u);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(got[static_cast<size_t>(i)], (i % 0x50) << 8 | (i & 0xFF)) << i;
}

TEST_F(Keyboard, InputMethodTextBecomesShiftJisBytes) {
  pc98::input().text("aｱ日");
  EXPECT_EQ(take_all(),
            (std::vector<uint16_t>{pc98::K_TEXT << 8 | 'a', pc98::K_TEXT << 8 | 0xB1,
                                   pc98::K_TEXT << 8 | 0x93, pc98::K_TEXT << 8 | 0xFA}));
}

TEST_F(Keyboard, TextWithoutShiftJisFormIsSkipped) {
  pc98::input().text(
      "a\xF0\x9F\x98\x80"
      "b\xFF"
      "c");  // an emoji and a stray byte
  EXPECT_EQ(take_all(), (std::vector<uint16_t>{pc98::K_TEXT << 8 | 'a', pc98::K_TEXT << 8 | 'b',
                                               pc98::K_TEXT << 8 | 'c'}));
}

TEST_F(Keyboard, FullWidthCharacterIsNotSplitByAFullBuffer) {
  for (int i = 0; i < 255; ++i) pc98::input().key(pc98::K_A, 'a');
  pc98::input().text("日");  // two bytes, one place left
  pc98::input().text("b");
  std::vector<uint16_t> got = take_all();
  ASSERT_EQ(got.size(), 256u);
  EXPECT_EQ(got.back(), pc98::K_TEXT << 8 | 'b');
}

TEST_F(Keyboard, BootEmptiesTheBuffer) {
  pc98::input().key(pc98::K_A, 'a');
  pc98::ctrl_break(5);
  boot(&host);
  uint16_t w;
  EXPECT_FALSE(pc98::kb_take(w));
  EXPECT_EQ(pc98::ctrl_break(0), 0);
}

TEST_F(Keyboard, CtrlBreakReturnsThePreviousState) {
  EXPECT_EQ(pc98::ctrl_break(5), 0);
  EXPECT_EQ(pc98::ctrl_break(0), 5);
  EXPECT_EQ(pc98::ctrl_break(0), 0);
}

}  // namespace
