// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host: runs the program from a key script (pc98/key_script.h) on virtual time,
// writes the script's snapshots (NAME.png, what is shown, and NAME.txt, the text screen, into the
// snap folder) and a trace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc98/host.h"
#include "pc98/key_script.h"

namespace pc98 {

class HeadlessHost : public Host {
 public:
  struct Options {
    std::string snap_dir = ".";
    std::string trace_path;   // where the trace goes as it happens; empty: nowhere
    bool keep_trace = false;  // the trace kept in memory too, for trace_lines
    long clock = -1;          // calendar time at start; -1: the real time
    bool mouse = true;
  };
  // Thrown when the program waits for input and the script has nothing left.
  using ScriptEnded = KeyScript::Ended;
  // A script line that cannot be understood, or a snapshot that cannot be written.
  using ScriptError = KeyScript::Error;

  // Throws ScriptError for a bad line, std::runtime_error when the trace file cannot be opened.
  HeadlessHost(const std::string& script_text, Options options);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // The trace so far, when keep_trace asked for it.
  const std::vector<std::string>& trace_lines() const { return trace_; }
  // Script commands not yet run (a key command counts until its last key is given).
  size_t commands_left() const;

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
  void trace(const std::string& line) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> trace_;
};

}  // namespace pc98
