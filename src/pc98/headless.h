// The headless host: runs the program from a key script on virtual time, writes snapshots and a
// trace. Script lines (blank lines and lines starting with # are skipped):
//   key NAME...      key presses, one each time the program asks for input: ESC BS TAB Q R
//                    RETURN A S X SPACE DEL UP LEFT RIGHT DOWN HOME HELP KP- KP0..KP9, main-row
//                    digits 0..9, 0xNN for any PC-98 code
//   text STRING      characters for the line input (UTF-8): everything after the one blank that
//                    follows "text", verbatim (# included)
//   mouse DX DY      relative motion;  press L|R, release L|R  buttons
//   snap NAME        when the program next waits with everything before it consumed, writes
//                    NAME.png (what is shown) and NAME.txt (the text screen) into the snap folder;
//                    NAME is letters, digits, '.', '_' and '-'
//   wait MS          lets MS milliseconds pass on the virtual clock
// On the other lines a # starts a comment. The whole script is read when the host is made, so a
// bad line stops the run before it starts.
#pragma once

#include <string>
#include <vector>

#include "pc98/host.h"

namespace pc98 {

class HeadlessHost : public Host {
 public:
  struct Options {
    std::string snap_dir = ".";
    std::string trace_path;   // empty: the trace is only kept in memory
    long clock = -1;          // calendar time at start; -1: the real time
    bool mouse = true;
  };
  // Thrown when the program waits for input and the script has nothing left.
  struct ScriptEnded {};
  // A script line that cannot be understood, or a snapshot that cannot be written.
  struct ScriptError {
    int line;
    std::string message;
  };

  // Throws ScriptError for a bad line, std::runtime_error when the trace file cannot be opened.
  HeadlessHost(const std::string& script_text, Options options);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  const std::vector<std::string>& trace_lines() const { return trace_; }
  // Script commands not yet run (a key command counts until its last key is given).
  size_t commands_left() const;

  bool open_display() override;
  void close_display() override;
  void present(const uint8_t* rgb) override;
  void poll(int ms, bool hungry) override;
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
  Impl* impl_;
  std::vector<std::string> trace_;
};

}  // namespace pc98
