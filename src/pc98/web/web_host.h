// SPDX-License-Identifier: GPL-2.0-or-later
// The web host: the frame in the page's canvas, keys, mouse, touch and the on-screen pad from the
// page, the speaker and the bell through Web Audio, the learner's files kept in the browser's
// storage or on a class server. Its waits hand control back to the browser (the program's blocking
// calls are unwound and resumed by ASYNCIFY), so a waiting program costs the page nothing.
//
// With a key script it runs as the headless host does: input from the script, time on a virtual
// clock, so the same script gives the same screens; the frame still goes to the canvas.
#pragma once

#include <cstdint>
#include <memory>

#include "pc98/host.h"
#include "pc98/key_script.h"

namespace pc98 {

class WebHost : public Host {
 public:
  struct Options {
    // The main-row digits and minus give their own PC-98 codes; without this the ten-key pad's,
    // as in the SDL host.
    bool pc98_digits = false;
    bool mouse = true;
    long clock = -1;  // with a script: calendar time at start; -1 the real time
    // With a script: when it is used up, the page's own input goes on (tests of the page's
    // input on a screen the script reached) instead of the end of the run.
    bool then_live = false;
  };
  // Thrown when the program waits for input and the script has nothing left.
  using ScriptEnded = KeyScript::Ended;
  // Thrown at a wait once another tab has asked for the learner's files (web/lock.js).
  struct TakenOver {};

  // script: the key script, or nullptr for a learner at the page.
  WebHost(Options options, std::unique_ptr<KeyScript> script);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // The frame as shown now, whether or not a present is due (at the end of a script).
  void show_now();
  // The PC-98 code of the last key the page's events gave the machine, -1 before the first
  // (what the page's tests check).
  int last_key() const { return last_key_; }

  bool open_display() override;
  void close_display() override;
  void present(const uint8_t* rgb, std::span<const FrameRect> changed) override;
  void poll(int ms, bool hungry, InputSink& input) override;
  void text_input(bool on) override;
  uint64_t ticks_ms() override;
  void sleep_ms(int ms) override;
  long calendar_seconds() override;
  void speaker(int hz) override;
  void bell() override;
  bool has_mouse() const override;

 private:
  Options options_;
  std::unique_ptr<KeyScript> script_;
  uint64_t now_ = 0;       // virtual milliseconds, with a script
  double live_since_ = 0;  // the page's clock when a script handed over to the page's input
  long clock_start_ = 0;
  bool text_on_ = false;
  int last_key_ = -1;

  int idle_wait(int ms);
  void hand_over();  // from the used-up script to the page's input
  // Hands the page's queued events to the machine; stops after a button change, which the
  // program must see before the next one.
  void deliver_events(InputSink& input);
};

}  // namespace pc98
