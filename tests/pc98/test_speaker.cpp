// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker: tones traced with their lengths, delays on the host's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "support/fake_host.h"

namespace {

using Lines = std::vector<std::string>;

class Speaker : public ::testing::Test {
 protected:
  void SetUp() override { boot(&host); }
  test_support::FakeHost host;
};

TEST_F(Speaker, EachToneIsTracedWithItsLengthWhenItEnds) {
  pc98::sound(600);
  EXPECT_EQ(host.speaker_hz, 600);
  pc98::delay(80);
  pc98::sound(800);  // a new tone ends the last one
  EXPECT_EQ(host.traced, (Lines{"tone 600 80"}));
  pc98::delay(40);
  pc98::nosound();
  EXPECT_EQ(host.speaker_hz, 0);
  EXPECT_EQ(host.traced, (Lines{"tone 600 80", "tone 800 40"}));
}

TEST_F(Speaker, ZeroLengthTonesLeaveNoTrace) {
  pc98::sound(2000);
  pc98::nosound();  // the closing tone of every sound pattern
  pc98::nosound();
  pc98::delay(30);
  EXPECT_TRUE(host.traced.empty());
  EXPECT_EQ(host.speaker_hz, 0);
}

TEST_F(Speaker, DelayShowsPendingChangesFirst) {
  pc98::set_display_open(true);
  pc98::present_now();
  int before = host.presents;
  pc98::con() << "x";
  pc98::delay(25);
  EXPECT_EQ(host.presents, before + 1);
  EXPECT_EQ(host.now, 25u);
}

}  // namespace
