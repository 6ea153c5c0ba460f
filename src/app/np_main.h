// SPDX-License-Identifier: GPL-2.0-or-later
// The application object: every component of the program once, joined by virtual
// inheritance, and the loops that run it between start-up and shutdown.
#pragma once

#include <cstdint>

#include "app/np_menu.h"
#include "question/np_que.h"

// Whether the program goes on (end_state).
enum EndState : int16_t {
  END_NONE = 0,     // running
  END_QUIT = 1,     // 終了, or a file failed at start-up
  END_STOPPED = 2,  // the learner stopped the record choice
};

class ControlNenpyou : virtual public NenpyouMenu, virtual public ControlQues {
 public:
  void cn_mainloop();   // until end_state is not END_NONE
  void cn_menuloop();   // one menu phase, until 進行 or 終了
  void cn_quesloop();   // one question phase, until ques_abort
  void cn_drawpanel();  // the question page brought up to ques_format
  void cn_chart();      // settings boxes, chart and era list
  void cn_record();     // the counts after a set, saved after an exam set
  // Writes the counts of the current format; tells the learner when they cannot be written.
  void cn_save_results();
  void cn_takemitudo();
  // The items each importance range admits, whatever eras are chosen: the range labels.
  void cn_range_counts(int (&admitted)[LEVEL_COUNT]) const;
  void cn_takejidai();

  // One top-menu command; true when it ends the menu phase.
  bool cn_command(int command);
  // One command of the era selection with the cursor on row; true when it confirms.
  bool cn_lesson_command(int command, int row);
  // Only the three formats have a question screen.
  bool cn_format_ok() const { return ques_format >= 0 && ques_format < FORMAT_COUNT; }

  int16_t end_state = END_NONE;
  int16_t panel_format = 0;       // the format whose panel is on the question page
  bool settings_at_once = false;  // a changed setting is saved when it changes
};

class Main : public ControlNenpyou {
 public:
  // The whole run, from the palette to graphics shutdown. A quit request ends it as 終了
  // would: settings saved once the main loop has started, no dialogue waiting.
  void m_main();
  void m_def();
  void m_systemset();
};
