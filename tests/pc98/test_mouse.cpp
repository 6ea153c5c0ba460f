// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver: presence, relative motion, travel limits, placing and buttons.
#include <gtest/gtest.h>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "support/fake_host.h"

namespace {

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override { boot(&host); }
  pc98::MouseRegs call(int16_t ax, int16_t cx = 0, int16_t dx = 0) {
    pc98::MouseRegs r{ax, 0, cx, dx};
    pc98::mouse_int(r);
    return r;
  }
  void expect_at(int x, int y) {
    pc98::MouseRegs r = call(3);
    EXPECT_EQ(r.cx, x);
    EXPECT_EQ(r.dx, y);
  }
  test_support::FakeHost host;
};

TEST_F(Mouse, ResetReportsTheDriver) {
  pc98::MouseRegs r = call(0);
  EXPECT_EQ(r.ax, -1);
  EXPECT_EQ(r.bx, 2);
  host.mouse = false;
  EXPECT_EQ(call(0).ax, 0);
}

TEST_F(Mouse, MotionIsRelativeAndStaysOnTheScreenBeforeAnyLimit) {
  pc98::input().mouse_motion(30, 40);
  pc98::input().mouse_motion(-10, 5);
  expect_at(20, 45);
  pc98::input().mouse_motion(5000, 5000);
  expect_at(639, 399);
  pc98::input().mouse_motion(-100000, -100000);
  expect_at(0, 0);
}

TEST_F(Mouse, LimitsClampPositionMotionAndPlacing) {
  call(4, 300, 300);
  call(0x11, 178, 58);  // eight menu rows of 20 and the scanner's margin
  expect_at(178, 58);
  pc98::input().mouse_motion(-20, -20);
  expect_at(158, 38);
  pc98::input().mouse_motion(100, 100);
  expect_at(178, 58);
  call(4, 500, -3);
  expect_at(178, 0);
  call(4, 40, 20);
  expect_at(40, 20);
}

TEST_F(Mouse, NegativeLimitsCountAsZero) {
  pc98::input().mouse_motion(50, 50);
  call(0x11, -5, -1);
  expect_at(0, 0);
  pc98::input().mouse_motion(10, 10);
  expect_at(0, 0);
}

TEST_F(Mouse, ButtonsReadAsMinusOneWhenDown) {
  struct Case {
    bool left, right;
    int16_t ax, bx;
  } cases[] = {
      {false, false, 0, 0}, {true, false, -1, 0}, {false, true, 0, -1}, {true, true, -1, -1}};
  for (const Case& c : cases) {
    pc98::input().mouse_button(0, c.left);
    pc98::input().mouse_button(1, c.right);
    pc98::MouseRegs r = call(3);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(r.bx, c.bx);
  }
}

TEST_F(Mouse, WithoutAMouseTheServicesDoNothing) {
  host.mouse = false;
  pc98::input().mouse_motion(10, 10);
  pc98::input().mouse_button(0, true);
  call(4, 100, 100);
  call(0x11, 5, 5);
  pc98::MouseRegs r = call(3);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
}

TEST_F(Mouse, BootRestoresTheDefaultLimits) {
  call(0x11, 10, 10);
  pc98::input().mouse_button(0, true);
  boot(&host);
  pc98::input().mouse_motion(1000, 1000);
  pc98::MouseRegs r = call(3);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 399);
  EXPECT_EQ(r.ax, 0);
}

}  // namespace
