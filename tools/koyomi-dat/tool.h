// SPDX-License-Identifier: GPL-2.0-or-later
// The commands of koyomi-dat and what they share.
#pragma once

#include <string>

namespace dat {

// Reads an input of the tool: a regular file of at most TABLE_FILE_MAX bytes (a pipe or a
// device is never waited on, nor a huge file read whole); false with the reason said.
bool read_input(const std::string& file, std::string& bytes);

// koyomi-dat install FILE DIR [--reset-records]: the exit code.
int install(const std::string& file, const std::string& dir, bool reset_records);

}  // namespace dat
