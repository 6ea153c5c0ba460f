// SPDX-License-Identifier: GPL-2.0-or-later
#include "question/kinstr.h"

#include "pc98/console.h"
#include "pc98/sjis.h"
#include "ui/kgi.h"
#include "ui/np_scan.h"

namespace {

constexpr int DIGITS_MAX = 5;

}  // namespace

void KeyInStr::show(int colour) {
  KGI g;
  g.gsay(1, ki_x, ki_y, colour, ans);
}

void KeyInStr::ki_getkey() {
  ans_len = 0;
  ki_key = 0;
  ki_abort = 0;
  ans[0] = '\0';
  Scan pad;
  pad.set(0, 0, 0, 0, 0, 0, PAD_KEYS, SCAN_PAD);
  for (;;) {
    ki_key = static_cast<int16_t>(pad.kscan());
    switch (ki_key) {
      case PAD_ESC:
        ki_abort = 1;
        ki_delall();
        return;
      case PAD_BS: ki_delone(); break;
      case PAD_DEL: ki_delall(); break;
      case PAD_RETURN: ki_fixans(); return;
      default: ki_putans(); break;
    }
    if (ans_len >= DIGITS_MAX) {
      ki_fixans();
      return;
    }
  }
}

void KeyInStr::ki_putans() {
  if (ki_key < 0 || ki_key > 9) return;
  if (ans_len == 0)
    pc98::copy_bounded(ans, ANS_SIZE, digit[ki_key]);
  else
    pc98::append_bounded(ans, ANS_SIZE, digit[ki_key]);
  show(on_col);
  ++ans_len;
  // Every digit taken rings the console bell, whatever the sound setting.
  pc98::con() << '\a' << std::flush;
}

void KeyInStr::ki_delone() {
  if (ans_len <= 0) return;
  show(off_col);
  int keep = ans_len - 1;
  for (int i = 0; i < keep && i < ANS_SIZE - 1; ++i) ans_work[i] = ans[i];
  ans_work[keep < ANS_SIZE ? keep : ANS_SIZE - 1] = '\0';
  pc98::copy_bounded(ans, ANS_SIZE, ans_work);
  show(on_col);
  --ans_len;
}

void KeyInStr::ki_delall() {
  if (ans_len <= 0) return;
  show(off_col);
  ans_len = 0;
  ans[0] = '\0';
}

void KeyInStr::ki_fixans() {
  if (ans_len > 0) show(on_col);
}
