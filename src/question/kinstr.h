// SPDX-License-Identifier: GPL-2.0-or-later
// The typed answer of the year-entry format: up to five digits from the ten-key pad, shown in
// double size while they are typed.
#pragma once

#include <cstdint>

class KeyInStr {
 public:
  void ki_get_on_col(int colour) { on_col = static_cast<int16_t>(colour); }
  void ki_get_of_col(int colour) { off_col = static_cast<int16_t>(colour); }
  // Reads one answer: BS takes back a digit, DEL all of them, Return or the fifth digit submits.
  // ki_abort is 1 after ESC (the digits erased), else ans holds the submitted digits, still
  // shown; the caller erases them.
  void ki_getkey();
  void ki_putans();  // digit ki_key appended, shown, and the bell rung
  void ki_delone();
  void ki_delall();
  void ki_fixans();  // the answer drawn once more as it is submitted

  static constexpr int ANS_SIZE = 127;

  int16_t ki_abort = 0;
  int16_t ki_key = 0;
  int16_t ki_x = 380;
  int16_t ki_y = 106;
  int16_t on_col = 0;
  int16_t off_col = 3;  // must be the colour behind the answer: erasing redraws it in this colour
  const char* digit[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  char ans[ANS_SIZE] = {};
  char ans_work[ANS_SIZE] = {};
  int16_t ans_len = 0;

 private:
  void show(int colour);  // ans at (ki_x, ki_y), style 1
};
