// SPDX-License-Identifier: GPL-2.0-or-later
// The host: the machine's only contact with the outside world (window, audio, time, input).
// Three hosts exist: the SDL window, the scripted headless host of the tests and the web page.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pc98/input.h"
#include "pc98/say.h"

namespace pc98 {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 400;

// A rectangle of the frame in pixels: left, top, width, height.
struct FrameRect {
  int x, y, w, h;
  bool operator==(const FrameRect&) const = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // Opens the display; false when there is none (initgraph then fails).
  virtual bool open_display() = 0;
  virtual void close_display() = 0;
  // The frame as it now is, SCREEN_W x SCREEN_H RGB bytes row by row, and the rectangles of
  // it that changed since the frame presented before (the whole frame the first time). A host
  // that keeps its picture updates just those; the frame stays valid only during the call.
  virtual void present(const uint8_t* rgb, std::span<const FrameRect> changed) = 0;
  virtual int refresh_hz() const { return 60; }

  // Delivers pending host events to input, waiting up to ms for one. hungry: the program asks
  // for input and none is queued. A hungry wait may run longer while nothing shown can change
  // (no frame held back, no blink phase due); any event still ends it at once.
  virtual void poll(int ms, bool hungry, InputSink& input) = 0;
  // Line input wants characters: start or stop the host's text input and input method.
  virtual void text_input(bool on) = 0;

  virtual uint64_t ticks_ms() = 0;  // monotonic milliseconds
  virtual void sleep_ms(int ms) = 0;
  virtual long calendar_seconds() = 0;

  virtual void speaker(int hz) = 0;  // square wave at hz; 0 switches it off
  virtual void bell() = 0;           // a short beep, not waited for
  virtual bool has_mouse() const = 0;

  // A message the user must read because the run cannot go on. It always goes to the terminal;
  // a window host shows it over the desktop too, since a program started from a menu has none.
  virtual void alert(const std::string& text) { tell(text); }

  // One line of the trace (graphics text, tones, bells); only the headless host keeps it.
  virtual void trace(const std::string& line) { (void)line; }
};

}  // namespace pc98
