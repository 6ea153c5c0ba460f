// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/np_scan.h"

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/base.h"
#include "ui/kgi.h"

const char* const MENU_NOTES[MENU_NOTE_COUNT] = {
    "現在の設定で、問題を始めます        ", "システムを終了します                ",
    "時代で学習範囲を指定します          ", "年号の重要度で範囲指定します        ",
    "試験(成績で管理)練習(記録オフ)の選択", "年号・並べかえ・１問１答の３ﾓｰﾄﾞ     ",
    "効果音を入れるのか                  ", "記録を消去し初期状態にもどします    ",
};

int Scan::kscan() {
  done = 0;
  while (done != 1) {
    int key = NoWaitKey().get();
    if (key != -1) table(key);
    if (cur < 0)
      cur = 0;
    else if (cur > count)
      cur = count;
  }
  return cur;
}

int Scan::kscan(int start) { return ismouse == 1 ? kscan_mouse(start) : kscan_norm(start); }

void Scan::table(int key) {
  switch (type) {
    case SCAN_MENU: MM_table(key); break;
    case SCAN_LESSON: LES_table(key); break;
    case SCAN_ANSWER: QS_table(key); break;
    case SCAN_PAD: INT_table(key); break;
    default: break;
  }
}

void Scan::MM_table(int key) {
  switch (key) {
    case pc98::K_RETURN: end_with(CMD_CHOSEN); break;
    case pc98::K_ESC:
      cur = 1;
      end_with(CMD_CHOSEN);
      break;  // ESC means the end item
    case pc98::K_UP:
    case pc98::K_LEFT:
      cmd = CMD_CHOSEN;
      --cur;
      break;
    case pc98::K_DOWN:
    case pc98::K_RIGHT:
      cmd = CMD_CHOSEN;
      ++cur;
      break;
    case pc98::K_S: end_with(CMD_MENU_S); break;
    case pc98::K_TAB: end_with(CMD_MENU_TAB); break;
    case pc98::K_HOME: end_with(CMD_MENU_HOME); break;
    case pc98::K_R: end_with(CMD_MENU_R); break;
    case pc98::K_Q: end_with(CMD_MENU_Q); break;
    case pc98::K_A: end_with(CMD_MENU_A); break;
    case pc98::K_X: end_with(CMD_MENU_X); break;
    default: break;
  }
}

void Scan::LES_table(int key) {
  pc98::con() << '\a' << std::flush;  // every key beeps here, even one that does nothing
  switch (key) {
    case pc98::K_RETURN: end_with(CMD_CONFIRM); break;
    case pc98::K_SPACE: done = 1; break;
    case pc98::K_DEL: end_with(CMD_CLEAR_ALL); break;
    case pc98::K_HOME: end_with(CMD_SELECT_ALL); break;
    case pc98::K_UP:
    case pc98::K_LEFT: --cur; break;
    case pc98::K_DOWN:
    case pc98::K_RIGHT: ++cur; break;
    default: break;
  }
}

void Scan::QS_table(int key) {
  switch (key) {
    case pc98::K_RETURN: end_with(CMD_CHOSEN); break;
    case pc98::K_ESC: end_with(CMD_ESC); break;
    case pc98::K_DEL: end_with(CMD_DEL); break;
    case pc98::K_BS: end_with(CMD_BS); break;
    case pc98::K_KP_MINUS: end_with(CMD_KP_MINUS); break;
    case pc98::K_HELP: end_with(CMD_HELP); break;
    case pc98::K_HOME: end_with(CMD_HOME); break;
    case pc98::K_UP: --cur; break;
    case pc98::K_DOWN: ++cur; break;
    default: break;
  }
}

void Scan::INT_table(int key) {
  int value;
  switch (key) {
    case pc98::K_KP0: value = 0; break;
    case pc98::K_KP1: value = 1; break;
    case pc98::K_KP2: value = 2; break;
    case pc98::K_KP3: value = 3; break;
    case pc98::K_KP4: value = 4; break;
    case pc98::K_KP5: value = 5; break;
    case pc98::K_KP6: value = 6; break;
    case pc98::K_KP7: value = 7; break;
    case pc98::K_KP8: value = 8; break;
    case pc98::K_KP9: value = 9; break;
    case pc98::K_ESC: value = PAD_ESC; break;
    case pc98::K_BS: value = PAD_BS; break;
    case pc98::K_DEL: value = PAD_DEL; break;
    case pc98::K_RETURN: value = PAD_RETURN; break;
    default: return;  // main-row digits included: years come from the ten-key pad only
  }
  cur = static_cast<int16_t>(value);
  done = 1;
}

void Scan::keyinf(int item) {
  if (mestype == NOTE_MENU) snote_mes(item);
}

void Scan::snote_mes(int item) {
  TView t;
  t.tcol(7);
  pc98::gotoxy(25, 19);
  if (item >= 0 && item < MENU_NOTE_COUNT) pc98::con() << pc98::sj(MENU_NOTES[item]) << std::flush;
}
