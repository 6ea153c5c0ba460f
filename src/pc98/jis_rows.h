// SPDX-License-Identifier: GPL-2.0-or-later
// Double-byte Shift-JIS codes and the JIS rows and cells they stand for, by arithmetic: a lead
// byte covers two rows of 94 cells, its trail bytes 0x40-0x9E (0x7F unused) the odd row and
// 0x9F-0xFC the even one. Leads 0x81-0x9F give rows 1-62, leads 0xE0-0xFC rows 63-120; rows past
// 94 hold CP932's user-defined area and the IBM extensions.
#pragma once

namespace pc98::jis {

inline constexpr int kCells = 94;
inline constexpr int kRows = 120;
inline constexpr int kCodes = kRows * kCells;  // every double-byte code, as an index

// The index (row - 1) * 94 + (cell - 1) of a double-byte code (lead << 8 | trail), or -1 when
// the two bytes are no lead and trail.
constexpr int index_of(unsigned code) {
  if (code > 0xFFFF) return -1;
  unsigned lead = code >> 8, trail = code & 0xFF;
  int pair;
  if (lead >= 0x81 && lead <= 0x9F) {
    pair = static_cast<int>(lead - 0x81);
  } else if (lead >= 0xE0 && lead <= 0xFC) {
    pair = static_cast<int>(lead - 0xE0) + 31;
  } else {
    return -1;
  }
  int row, cell;
  if (trail >= 0x9F && trail <= 0xFC) {
    row = 2 * pair + 2;
    cell = static_cast<int>(trail - 0x9E);
  } else if (trail >= 0x40 && trail <= 0x9E && trail != 0x7F) {
    row = 2 * pair + 1;
    cell = static_cast<int>(trail - 0x3F) - (trail > 0x7F ? 1 : 0);
  } else {
    return -1;
  }
  return (row - 1) * kCells + cell - 1;
}

constexpr int row_of(int index) { return index / kCells + 1; }
constexpr int cell_of(int index) { return index % kCells + 1; }

// The double-byte code of an index 0 to kCodes - 1.
constexpr unsigned code_of(int index) {
  int row = row_of(index), cell = cell_of(index);
  int pair = (row - 1) / 2;
  unsigned lead =
      pair < 31 ? 0x81u + static_cast<unsigned>(pair) : 0xE0u + static_cast<unsigned>(pair - 31);
  unsigned trail = row % 2 == 1 ? static_cast<unsigned>(cell + 0x3F + (cell >= 64 ? 1 : 0))
                                : static_cast<unsigned>(cell + 0x9E);
  return lead << 8 | trail;
}

static_assert(index_of(0x8140) == 0);            // row 1, cell 1
static_assert(index_of(0x819A) == 89);           // row 1, cell 90
static_assert(index_of(0x889F) == 15 * kCells);  // row 16, cell 1
static_assert(index_of(0x8180) == 63 && index_of(0x817E) == 62);
static_assert(index_of(0xFCFC) == kCodes - 1);
static_assert(index_of(0x817F) == -1 && index_of(0xA0A0) == -1 && index_of(0x81FD) == -1);
static_assert(code_of(89) == 0x819A && code_of(63) == 0x8180 && code_of(kCodes - 1) == 0xFCFC);

}  // namespace pc98::jis
