// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/clock.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace server {

// Gives the time from the clock file or the system: the variable is looked up once per process,
// the file at each call (1.5 gives 1500), and an unreadable file falls back to the system clock.
int64_t now_ms() {
  static const char* file = std::getenv("KOYOMI_SERVER_CLOCK");
  if (file && *file) {
    std::ifstream in(file);
    double seconds = 0;
    if (in >> seconds) return static_cast<int64_t>(seconds * 1000);
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace server
