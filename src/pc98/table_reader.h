// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a table of table_files.h: the whole file, then its numbers, each read checked
// against the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/fs.h"

namespace pc98::tables {

// The whole file, or false when it cannot be read.
inline bool read_whole(const std::string& path, std::vector<uint8_t>& out) {
  std::string bytes;
  if (!fs::read_file(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes)
      : p_(bytes.data()), end_(p_ + bytes.size()) {}

  // n bytes from here, or nullptr (and not ok) when fewer are left.
  const uint8_t* take(size_t n) {
    if (!ok_ || static_cast<size_t>(end_ - p_) < n) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* at = p_;
    p_ += n;
    return at;
  }
  bool mark(const char* want, size_t n) {
    const uint8_t* at = take(n);
    if (at && std::memcmp(at, want, n) != 0) ok_ = false;
    return ok_;
  }
  uint8_t u8() {
    const uint8_t* at = take(1);
    return at ? at[0] : 0;
  }
  int s8() { return static_cast<int8_t>(u8()); }
  uint16_t u16() {
    const uint8_t* at = take(2);
    return at ? static_cast<uint16_t>(at[0] | at[1] << 8) : 0;
  }
  uint32_t u32() {
    const uint8_t* at = take(4);
    return at ? (at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24) : 0;
  }
  bool ok() const { return ok_; }
  bool at_end() const { return ok_ && p_ == end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

}  // namespace pc98::tables
