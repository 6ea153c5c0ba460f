// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting for a key, and the scanner state with its tags and the record-file menu's scanner.
#pragma once

#include <cstdint>

// The key table of a scanner (its type).
enum ScanType : int16_t {
  SCAN_MENU = 0,    // the menus
  SCAN_LESSON = 1,  // the era selection
  SCAN_ANSWER = 3,  // the answer rows
  SCAN_FILES = 6,   // the record-file menu
  SCAN_PAD = 7,     // the year pad
};

// The notes shown while a scan runs (mestype); any other value shows none.
constexpr int NOTE_MENU = 3;  // the top menu's status notes

// The command a key table leaves (saycmd). CMD_CHOSEN: the item under the cursor was chosen.
enum ScanCommand : int16_t {
  CMD_CHOSEN = 0,
  // The answer rows; ESC also in the record-file menu.
  CMD_ESC = 1,
  CMD_DEL = 2,
  CMD_BS = 3,
  CMD_KP_MINUS = 4,
  CMD_HELP = 5,
  CMD_HOME = 6,
  // The era selection: Return, DEL and HOME/CLR (SPACE leaves CMD_CHOSEN).
  CMD_CONFIRM = 1,
  CMD_CLEAR_ALL = 2,
  CMD_SELECT_ALL = 3,
  // The menus: keys that end the scan without a choice.
  CMD_MENU_S = 20,
  CMD_MENU_TAB = 21,
  CMD_MENU_HOME = 22,
  CMD_MENU_R = 23,
  CMD_MENU_Q = 24,
  CMD_MENU_A = 25,
  CMD_MENU_X = 26,
};

// Waits for a key with Ctrl-Break checking off; returns its PC-98 key code (0-255; ESC is 0).
class Key {
 public:
  int get();
};

// A choice among count items: the current item, a tag (">") beside it on the text screen, and
// the polling loops shared by the scanners. The key table is chosen by type in the subclasses.
class ScanBase {
 public:
  virtual ~ScanBase() = default;

  void set(int tag_x, int tag_y, int tag_dx, int tag_dy, int mouse_dx, int mouse_dy, int count,
           int type);
  void getismouse(int v) { ismouse = static_cast<int16_t>(v); }
  void gettagcol(int v) { tagcol = static_cast<int16_t>(v); }
  void getmestype(int v) { mestype = static_cast<int16_t>(v); }
  int saycmd() const { return cmd; }

  // Where each item is drawn, for a pointer that points (a window's mouse, a finger): item i
  // covers w x h graphics pixels from dx, dy off the top left of its tag's cell. Until this is
  // set, an item is its tag's two cells.
  void items(int dx, int dy, int w, int h);
  int item_at(int x, int y) const;  // the item drawn at that pixel, -1 for none

  void tag();     // ">" in tagcol at the current item, black blanks at the others
  void tagclr();  // two black blanks at every tag position

  int16_t cur = 0;
  int16_t ismouse = 0;  // 1: mouse path; anything else: keyboard only
  int16_t tag_dx = 0;
  int16_t tag_dy = 0;
  int16_t tag_x = 0;
  int16_t tag_y = 0;
  int16_t mouse_dx = 0;  // mouse units per item across
  int16_t mouse_dy = 0;  // mouse units per item down; when set, the vertical position counts
  int16_t tagcol = 13;
  int16_t cmd = 0;
  int16_t mestype = 0;  // NOTE_MENU: the top menu's status notes
  int16_t done = 0;
  int16_t count = 0;
  int16_t type = 0;

 private:
  int16_t item_dx = 0;
  int16_t item_dy = 0;
  int16_t item_w = 0;
  int16_t item_h = 0;

 protected:
  virtual void on_key(int key) = 0;               // the key table of the scanner
  virtual void on_item(int item) { (void)item; }  // once a pass, before the key is read

  // Until a table sets done. Both clamp cur to the items without wrapping and remove the tags
  // before returning cur.
  int scan_norm(int start);
  // The item follows the pointer; a click ends the scan only once its button has been seen up
  // during this scan, so a button still held from an earlier screen does not count.
  int scan_mouse(int start);

 private:
  // What the screen pointer did since the scan began: it moved onto an item (cur follows it), or
  // it clicked one (cur is that item and the scan ends). Clicks beside every item do nothing.
  struct PointerSeen {
    uint32_t moves = 0, clicks = 0;
  };
  PointerSeen pointer_now() const;
  void follow_pointer(PointerSeen& seen);   // cur onto the item it moved onto
  bool pointer_clicked(PointerSeen& seen);  // true when a click chose an item (cur)
  void clamp_to_items();
  void place_pointer();
};

// The record-file menu's scanner (SCAN_FILES).
class FScan : public ScanBase {
 public:
  int kscan(int start);
  int kscan_norm(int start) { return scan_norm(start); }
  int kscan_mouse(int start) { return scan_mouse(start); }
  void table(int key);
  void MF_table(int key);

 protected:
  void on_key(int key) override { table(key); }
};
