// SPDX-License-Identifier: GPL-2.0-or-later
// A host for in-process tests: virtual time, queued input, captured trace and frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc98/host.h"
#include "pc98/machine.h"

namespace test_support {

class FakeHost : public pc98::Host {
 public:
  bool display = true;
  bool mouse = true;
  uint64_t now = 0;
  long calendar = 1000000;
  int speaker_hz = 0;
  int bells = 0;
  int presents = 0;
  int hungry_polls = 0;
  bool text_on = false;
  std::vector<std::string> traced;
  std::vector<uint8_t> last_frame;
  std::vector<pc98::FrameRect> last_changed;
  // Called on each hungry poll; it may push input. Without one, a hungry poll with nothing
  // left to give fails the test by throwing.
  std::function<void()> feed;
  struct Starved {};

  bool open_display() override { return display; }
  void close_display() override {}
  void present(const uint8_t* rgb, std::span<const pc98::FrameRect> changed) override {
    ++presents;
    last_frame.assign(rgb, rgb + pc98::SCREEN_W * pc98::SCREEN_H * 3);
    last_changed.assign(changed.begin(), changed.end());
  }
  void poll(int ms, bool hungry, pc98::InputSink& input) override {
    (void)ms;
    (void)input;
    if (!hungry) return;
    ++hungry_polls;
    if (feed) {
      feed();
      return;
    }
    throw Starved{};
  }
  void text_input(bool on) override { text_on = on; }
  uint64_t ticks_ms() override { return now; }
  void sleep_ms(int ms) override { now += static_cast<uint64_t>(ms < 0 ? 0 : ms); }
  long calendar_seconds() override { return calendar + static_cast<long>(now / 1000); }
  void speaker(int hz) override { speaker_hz = hz; }
  void bell() override { ++bells; }
  bool has_mouse() const override { return mouse; }
  void trace(const std::string& line) override { traced.push_back(line); }
};

}  // namespace test_support
