// SPDX-License-Identifier: GPL-2.0-or-later
// Bounded reading of the program's text files and atomic replacement of the files it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

namespace safe_file {

// Puts the contents of the file name, at most max bytes, into in for the readers below. false,
// with in left empty, when it cannot be read: no such regular file, or a read error.
bool load(const char* name, size_t max, std::istringstream& in);

// Readers in the manner of >>: whitespace is skipped first; on failure the stream's failbit is
// set and what they read into keeps its contents, and once the stream has failed they read
// nothing.

// One whitespace-free word, cut to cap - 1 bytes without splitting a double-byte character;
// the rest of an over-long word is read and dropped.
bool read_word(std::istream& in, char* buf, size_t cap);
// The same into a string of at most max bytes, every byte as it stands (NULs included).
bool read_word(std::istream& in, std::string& word, size_t max);
// An optionally signed decimal integer; a value beyond 16 bits is cut to the nearest bound.
bool read_int(std::istream& in, int16_t& value);
// The rest of the current line, through its line end (LF or CR LF, which is not kept), cut to
// cap - 1 bytes like a word. Fails only when nothing at all is left.
bool read_line(std::istream& in, char* buf, size_t cap);
// The same into a string of at most max bytes, for lines that are split into words.
bool read_line(std::istream& in, std::string& line, size_t max);

// Text as the files are written: each line ends with CR LF (the DOS line end).
void put_line(std::string& out, const char* text);
void put_line(std::string& out, long number);

// Writes bytes as the new contents of the file name, atomically (pc98::fs::replace). 0 on
// success; 1 on any failure, and the old file is then left as it was.
int replace(const char* name, const std::string& bytes);

}  // namespace safe_file
