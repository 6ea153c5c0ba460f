// SPDX-License-Identifier: GPL-2.0-or-later
// What the process finds around it: the variables of its environment and the local time zone.
#pragma once

#include <string>

namespace pc98::env {

// The value of the environment variable name; "" when it is not set.
std::string get(const char* name);

// The local date and time of seconds (since 1970) as YYYY-MM-DD-HHMMSS; "" when the system
// cannot tell it.
std::string local_stamp(long seconds);

}  // namespace pc98::env
