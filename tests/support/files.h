// SPDX-License-Identifier: GPL-2.0-or-later
// Whole files for the tests: read, written, and lines made the way the program writes them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc98/fs.h"

namespace test_support {

// The whole file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
  std::string bytes;
  pc98::fs::read_file(path.string(), bytes);
  return bytes;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

// Lines joined with CR LF, as the program writes its files.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Line r (from 1) of a text; a marker when it has no such line.
inline std::string line_of(const std::string& text, int r) {
  std::istringstream in(text);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i)
    if (i == r) return line;
  return "<no row " + std::to_string(r) + ">";
}

}  // namespace test_support
