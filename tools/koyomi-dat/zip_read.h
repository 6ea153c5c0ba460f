// SPDX-License-Identifier: GPL-2.0-or-later
// The files of a .zip as the browser edition exports them (stored) or a desktop's zip tools make
// them (deflated): only plain DOS names, as the learner's files have, and bounded sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zip {

struct File {
  std::string name;
  std::string bytes;
  int64_t modified = 0;  // the entry's DOS time read as if UTC, ms (the zip names no zone)
};

// false with a message when the archive is broken, too big, or packed in a way not read here.
bool read(std::string_view archive, std::vector<File>& out, std::string& error);

}  // namespace zip
