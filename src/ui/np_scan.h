// SPDX-License-Identifier: GPL-2.0-or-later
// The scanner of the menus, the era selection, the answer rows and the year pad.
#pragma once

#include "ui/key98.h"

// What the year pad's scan returns: a digit 0-9 of the ten-key pad, or one of these keys.
enum PadKey : int16_t {
  PAD_ESC = 10,
  PAD_BS = 11,
  PAD_DEL = 12,
  PAD_RETURN = 13,
  PAD_KEYS = 14,  // the items of the pad's scan
};

// The top menu's notes of its items (UTF-8), each with the trailing blanks that cover the one
// before it.
inline constexpr int MENU_NOTE_COUNT = 8;
extern const char* const MENU_NOTES[MENU_NOTE_COUNT];

class Scan : public ScanBase {
 public:
  // The year pad: keys only, no tags, cur and cmd kept from before; cur is held to 0..count.
  int kscan();
  // The mouse path when ismouse is 1, else the keyboard path.
  int kscan(int start);
  int kscan_norm(int start) { return scan_norm(start); }
  int kscan_mouse(int start) { return scan_mouse(start); }

  // By type: the menus, the era selection, the answer rows, the year pad; other types ignore
  // keys.
  void table(int key);
  void MM_table(int key);
  void LES_table(int key);
  void QS_table(int key);
  void INT_table(int key);

  void keyinf(int item);     // the status note when mestype is NOTE_MENU
  void snote_mes(int item);  // the top menu's note of item 0-7 inside its help line

 protected:
  void on_key(int key) override { table(key); }
  void on_item(int item) override { keyinf(item); }

 private:
  // Ends the scan with a command.
  void end_with(int16_t command) {
    cmd = command;
    done = 1;
  }
};
