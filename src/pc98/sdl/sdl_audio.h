// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker and the bell of the SDL host: a square wave on an SDL audio device that is open
// only while there is sound, so that a silent program has no audio thread waking to feed it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace pc98::sdl {

class Beeper {
 public:
  static constexpr int CLOSE_AFTER_MS = 1000;
  explicit Beeper(int close_after_ms = CLOSE_AFTER_MS);
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  // Opens the device for a tone or a bell when it is closed; stays silent for the rest of the
  // run (with a note on stderr) when none opens.
  void tone(int hz);  // 0 switches it off
  void bell();
  // From the event loop: closes the device once it has been silent for close_after_ms.
  void idle();
  // Milliseconds until idle() should look again (0: now), -1 while the device is closed.
  int close_in_ms() const;
  void close();
  bool device_open() const { return device_ != 0; }
  // From the request that last opened the device to the first sample of its sound in the
  // stream (where the device plays it from); -1 until that sample is written.
  double start_latency_ms() const;

  struct State;

 private:
  bool open_device(double request_ms);

  int close_after_ms_;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<State> state_;
  bool failed_ = false;
  double last_sound_ms_ = 0;
};

}  // namespace pc98::sdl
