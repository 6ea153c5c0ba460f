// SPDX-License-Identifier: GPL-2.0-or-later
// The dialogues that end a run or a set: the graphics failure message, the farewell and file
// failure box, and the continue question after each set.
#pragma once

#include "ui/panel.h"

// What say_error tells.
enum ErrorMessage { ERROR_GRAPHICS = 0, ERROR_MOUSE = 1 };
// What say_bye tells: the farewell, or which file could not be read.
enum ByeMessage { BYE_SETTINGS = 2, BYE_FAREWELL = 3, BYE_FILES = 5, BYE_DATA = 6 };
// The choices of the continue question.
enum QuitChoice { QUIT_GO_ON = 0, QUIT_TO_MENU = 1 };

class MenuMes : public Panel {
 public:
  // ERROR_GRAPHICS: the message on the console, one key, graphics closed; ERROR_MOUSE: no mouse
  // driver. Both return the exit code 1. Other codes ring the bell and return 0.
  int say_error(int code);
  // The farewell, or that a file could not be read (BYE_SETTINGS, BYE_FILES a file of the record
  // or the data, BYE_DATA; any other code has no subject line and rings the bell). Waits for a
  // key. The farewell says so when the settings could not be saved.
  void say_bye(int code, bool settings_saved = true);
  // That the learner's results could not be saved, over the active page, until a key; what it
  // covered is put back.
  void say_unsaved();
  // That the chronology was replaced by hand and the records left as they are, until a key.
  void say_replaced();
};

class MenuQuit : public Panel {
 public:
  // Drawn on the question page; the mouse is used when getispmouse gave 1.
  int on();  // a QuitChoice
};
