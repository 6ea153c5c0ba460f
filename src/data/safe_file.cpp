// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/safe_file.h"

#include <string>

#include "pc98/fs.h"
#include "pc98/sjis.h"

namespace safe_file {

namespace {

// What a stream buffer gives at the end of its text.
constexpr int END = std::char_traits<char>::eof();

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Keeps one byte more than fits, so that the bounded copy sees whether the last character
// that would fit is whole.
void keep(std::string& s, int c, size_t cap) {
  if (s.size() < cap) s.push_back(static_cast<char>(c));
}

// Skips whitespace; false (failbit set) when the stream has failed or nothing but whitespace is
// left.
bool skip_space(std::istream& in) {
  if (!in) return false;
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  while (c != END && is_space(c)) c = sb->snextc();
  if (c == END) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  return true;
}

}  // namespace

bool load(const char* name, size_t max, std::istringstream& in) {
  std::string bytes;
  bool ok = name != nullptr && pc98::fs::read(name, max, bytes);
  in.str(std::move(bytes));
  in.clear();
  return ok;
}

bool read_word(std::istream& in, std::string& word, size_t max) {
  word.clear();
  if (!skip_space(in)) return false;
  std::streambuf* sb = in.rdbuf();
  for (int c = sb->sgetc();; c = sb->snextc()) {
    if (c == END) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (is_space(c)) break;
    keep(word, c, max);
  }
  return true;
}

bool read_word(std::istream& in, char* buf, size_t cap) {
  std::string word;
  if (!read_word(in, word, cap)) return false;
  pc98::copy_bounded(buf, cap, word.c_str());
  return true;
}

bool read_int(std::istream& in, int16_t& value) {
  if (!skip_space(in)) return false;
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = sb->snextc();
  }
  long v = 0;
  bool digits = false;
  for (; c != END && c >= '0' && c <= '9'; c = sb->snextc()) {
    digits = true;
    if (v <= 32768) v = v * 10 + (c - '0');
  }
  if (c == END) in.setstate(std::ios::eofbit);
  if (!digits) {
    in.setstate(std::ios::failbit);
    return false;
  }
  if (negative) v = -v;
  if (v > INT16_MAX) v = INT16_MAX;
  if (v < INT16_MIN) v = INT16_MIN;
  value = static_cast<int16_t>(v);
  return true;
}

bool read_line(std::istream& in, std::string& line, size_t max) {
  line.clear();
  if (!in) return false;
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  if (c == END) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  bool cr = false;  // a CR held back: kept only when more of the line follows
  for (;; c = sb->snextc()) {
    if (c == END) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (c == '\n') {
      sb->sbumpc();
      break;
    }
    if (cr) keep(line, '\r', max);
    cr = c == '\r';
    if (!cr) keep(line, c, max);
  }
  return true;
}

bool read_line(std::istream& in, char* buf, size_t cap) {
  std::string line;
  if (!read_line(in, line, cap)) return false;
  pc98::copy_bounded(buf, cap, line.c_str());
  return true;
}

void put_line(std::string& out, const char* text) {
  out += text;
  out += "\r\n";
}

void put_line(std::string& out, long number) { put_line(out, std::to_string(number).c_str()); }

int replace(const char* name, const std::string& bytes) {
  return name != nullptr && pc98::fs::replace(name, bytes) ? 0 : 1;
}

}  // namespace safe_file
