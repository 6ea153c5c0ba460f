// Bounded reading of the program's text files and atomic replacement of the files it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace safe_file {

// Readers in the manner of >>: whitespace is skipped first; on failure the stream's failbit is
// set and the target keeps its contents, and once the stream has failed they read nothing.

// One whitespace-free word, cut to cap - 1 bytes without splitting a double-byte character;
// the rest of an over-long word is read and dropped.
bool read_word(std::istream& in, char* buf, size_t cap);
// An optionally signed decimal integer; a value beyond 16 bits is cut to the nearest bound.
bool read_int(std::istream& in, int16_t& value);
// The rest of the current line, through its line end (LF or CR LF, which is not kept), cut to
// cap - 1 bytes like a word. Fails only when nothing at all is left.
bool read_line(std::istream& in, char* buf, size_t cap);
bool skip_line(std::istream& in);
// The same into a string of at most max bytes, for lines that are split into words.
bool read_line(std::istream& in, std::string& line, size_t max);

// Text as the target wrote it: each line ends with CR LF.
void put_line(std::string& out, const char* text);
void put_line(std::string& out, long number);

// Writes bytes as the new contents of the file name: into a fresh temporary file in the same
// directory (a hidden name that is no DOS file name, so no directory search ever lists it),
// flushed to the disk, then renamed over the old file. 0 on success; 1 on any failure, and the
// old file is then left as it was.
int replace(const char* name, const std::string& bytes);

// The rename step, replaceable so that tests can make it fail; nullptr restores the real one.
using RenameFn = int (*)(const char* from, const char* to);
void set_rename(RenameFn fn);

}  // namespace safe_file
