// SPDX-License-Identifier: GPL-2.0-or-later
// A key script: input for the program from a text, one command each time the program asks for
// input, with time passing on a virtual clock. The headless host and the web host's test mode
// run them. Lines (blank lines and lines starting with # are skipped):
//   key NAME...      key presses, one each time the program asks for input: ESC BS TAB Q R
//                    RETURN A S X SPACE DEL UP LEFT RIGHT DOWN HOME HELP KP- KP0..KP9, main-row
//                    digits 0..9, 0xNN for any PC-98 code
//   text STRING      characters for the line input (UTF-8): everything after the one blank that
//                    follows "text", verbatim (# included)
//   mouse DX DY      relative motion;  press L|R, release L|R  buttons
//   snap NAME        a snapshot named NAME of what is shown when the program next waits with
//                    everything before it consumed; NAME is letters, digits, '.', '_' and '-'
//   wait MS          lets MS milliseconds pass on the virtual clock
// On the other lines a # starts a comment. The whole script is read when it is made, so a bad
// line stops the run before it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc98/input.h"

namespace pc98 {

class KeyScript {
 public:
  // A line that cannot be understood, or a snapshot that cannot be written.
  struct Error {
    int line;
    std::string message;
  };
  // Thrown by a host when the program waits for input and the script has nothing left.
  struct Ended {};

  enum class Op { Key, Text, Mouse, Press, Release, Snap, Wait };
  struct Command {
    Op op;
    int line;
    std::vector<uint8_t> keys;  // Key
    std::string text;           // Text: UTF-8; Snap: the name
    int a = 0, b = 0;           // Mouse: dx, dy; Press/Release: button; Wait: ms
  };

  // Throws Error for a bad line.
  explicit KeyScript(const std::string& text);

  // Called for each snap command with its name and line; none: snaps are passed over.
  using SnapFn = std::function<void(const std::string& name, int line)>;
  void on_snap(SnapFn fn) { snap_ = std::move(fn); }

  // The program asks for input: runs the script until one command has given it to input (a wait
  // adds its time to now). false when nothing is left.
  bool give(uint64_t& now, InputSink& input);
  // Commands not yet run (a key command counts until its last key is given).
  size_t commands_left() const;

 private:
  std::vector<Command> commands_;
  size_t next_ = 0;      // the command to run
  size_t next_key_ = 0;  // within a key command: the key to give
  SnapFn snap_;
};

}  // namespace pc98
