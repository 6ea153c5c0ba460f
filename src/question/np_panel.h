// SPDX-License-Identifier: GPL-2.0-or-later
// The question screen: its palette, the panels of the three formats, the chronology rows, the
// marks, the event table and the information lines.
#pragma once

#include "ui/panel.h"

class NenpyouPanel : public Panel {
 public:
  // Chronology row i has its top at ROW_TOP + ROW_PITCH * i; event-table row r has its text at
  // TABLE_TOP + 20 * r.
  static constexpr int ROWS = 10;
  static constexpr int ROW_TOP = 96;
  static constexpr int ROW_PITCH = 24;
  static constexpr int TABLE_TOP = 124;

  void p_qpal();
  void p_draw(int form);  // the panel of a QuesFormat; other values draw nothing
  void p_nengou();
  void p_jiken();
  void p_itimon();
  void p_draw_nenpyou();

  void draw_pointer(int i, int colour);
  void draw_nengou(int i);
  void write_nengou(int i, const char* s);
  void draw_jiken(int i, int colour);
  void write_jiken(int i, const char* s);

  // The marks on the pointer cell. O and X also put their message in the title box; the
  // triangle, a dash, leaves the box as it is.
  void write_O(int i);
  void write_X(int i);
  void write_sankaku(int i);

  void draw_jiken_table();
  void write_jiken_table(int r, const char* s);
  void write_jiken_table_clr(int r, const char* s);
  void draw_itimon();
  void write_itimon(const char* s);  // on the text screen, wrapped in the question box
  // Era name, "重要度" and the stars of levels 0-2 (none for another level).
  void write_nengou_inf(int level, const char* era);
  void write_itimon_inf(int level, const char* era);
};
