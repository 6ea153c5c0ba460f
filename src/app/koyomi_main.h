// SPDX-License-Identifier: GPL-2.0-or-later
// The program as the process entry sees it: one function, called on a booted machine.
#pragma once

#include <string>

// Where the program runs: in the current directory as it stands, or in a learner directory that
// is readied first (made when missing, the shipped chronology installed or brought up to date).
struct KoyomiStart {
  std::string learner_dir;   // a directory given by the user
  bool default_dir = false;  // with none given, the learner's own (see learner_dir::default_dir)
  // Each change of a setting on the top menu is written at once, not only at the end of the
  // run: a browser tab is closed without one.
  bool settings_at_once = false;
};

// The exit code when the learner directory cannot be readied; a message says why.
inline constexpr int EXIT_LEARNER_DIR = 4;
// The exit code when another running copy of the program has the learner directory.
inline constexpr int EXIT_LEARNER_DIR_IN_USE = 5;

// Readies the learner directory of start when there is one, registers the graphics driver and the
// script font, opens graphics, runs the whole program and returns the exit code (0 after a run or
// a start-up file failure, 1 when graphics cannot start, EXIT_LEARNER_DIR,
// EXIT_LEARNER_DIR_IN_USE). The learner directory stays locked until it returns.
int koyomi_main(const KoyomiStart& start = {});
