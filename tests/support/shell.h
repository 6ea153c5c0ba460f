// SPDX-License-Identifier: GPL-2.0-or-later
// Commands through the shell, for the tests that start the built programs as a user would.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace test_support {

// The exit code of command run by /bin/sh; -1 when it did not exit by itself.
inline int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
