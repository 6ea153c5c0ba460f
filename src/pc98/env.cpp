// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/env.h"

#include <cstdlib>
#include <ctime>

namespace pc98::env {

std::string get(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string local_stamp(long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm;
  char stamp[32] = "";
  if (::localtime_r(&t, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
  return stamp;
}

}  // namespace pc98::env
