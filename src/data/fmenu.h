// SPDX-License-Identifier: GPL-2.0-or-later
// The record dialogue's screens: the record menu, the record-key screen and the name prompt.
#pragma once

#include <cstdint>

#include "ui/panel.h"

class MenuFiles : public Panel {
 public:
  // One listed record as row row (0-4) of the record menu.
  void recinf(int row, const char* file, const char* player, const char* title);
  // The rest of the menu for count records; returns the row chosen: 0..count-1 a record,
  // count a new record, count + 1 stop.
  int recmenu(int count);
  // The record-key screen with its input field; the caller reads the key.
  void get_recname(const char* datafile, const char* title);
  // The name prompt over the key screen; the caller reads the name.
  void get_playername();
  // Tells on the key screen that the key typed cannot be used.
  void bad_key();

  int16_t w_title = 24;
  int16_t w_name = 10;
};
