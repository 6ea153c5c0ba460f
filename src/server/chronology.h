// SPDX-License-Identifier: GPL-2.0-or-later
// A class's chronology: the shipped data file, or one a teacher uploads, checked as koyomi-dat
// checks it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server {

struct ChronologyCheck {
  bool ok = false;
  int items = 0;
  std::string message;  // the first fault, or a summary, in Japanese
  struct Fault {
    int line;
    std::string message;
  };
  std::vector<Fault> faults;
};

ChronologyCheck check_chronology(std::string_view bytes);

// The data file shipped with the program (share/koyomi/jnenpyo.dat), read at start.
struct Shipped {
  std::string bytes;
  int items = 0;
};
// Reads and checks it; false with why when it cannot be used.
bool load_shipped(Shipped& out, std::string& why);

// The version a chronology's bytes have: "c" and hex digits of their hash.
std::string chronology_version(std::string_view bytes);

}  // namespace server
