// SPDX-License-Identifier: GPL-2.0-or-later
// Writes RGB frames as PNG files (snapshots of the headless host).
#pragma once

#include <cstdint>
#include <string>

namespace pc98 {

// rgb: width x height pixels of three bytes, row by row. false (with error set) when the file
// cannot be written; a partly written file is removed.
bool write_png(const std::string& path, const uint8_t* rgb, int width, int height,
               std::string* error = nullptr);

}  // namespace pc98
