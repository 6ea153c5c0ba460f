// The dialogues that end a run or a set: the graphics failure message, the farewell and file
// failure box, and the continue question after each set.
#pragma once

#include "ui/panel.h"

class MenuMes : public Panel {
 public:
  MenuMes() = default;

  // 0 graphics cannot start: the message on the console, one key, graphics closed; 1 no
  // mouse driver. Both return the exit code 1. Other codes ring the bell and return 0.
  int say_error(int code);
  // 3 the farewell; other codes a file that could not be read (2 the settings, 5 a file of the
  // record or the data, 6 the data; any other code has no subject line and rings the bell).
  // Waits for a key.
  void say_bye(int code);
};

class MenuQuit : public Panel {
 public:
  MenuQuit() = default;

  // Drawn on the question page; the mouse is used when getispmouse gave 1.
  int on();  // 0 続ける, 1 ﾒﾆｭｰへ
};
