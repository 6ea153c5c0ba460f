// SPDX-License-Identifier: GPL-2.0-or-later
// The learner's files the server keeps: which names are the program's own, and whether bytes
// are what the program writes under such a name.
#pragma once

#include <string>
#include <string_view>

namespace server {

enum class FileKind { none, settings, header, result, chronology };

struct FileName {
  FileKind kind = FileKind::none;
  std::string key;  // the record key of a header or result file
  int format = -1;  // the question format of a result file
};

// The settings file, a record header or result file of a key the program accepts, or the data
// file; ASCII letters folded as the program's directory search folds them.
FileName classify(std::string_view name);

// Empty when bytes are what the program writes as the file name; else the reason, in Japanese
// for the page. items: the item count of the learner's class chronology.
std::string check_file(const FileName& name, std::string_view bytes, int items);

// The data file's name as the program and the record headers use it.
inline constexpr char kDataFileName[] = "jnenpyo.dat";

}  // namespace server
