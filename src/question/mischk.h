// SPDX-License-Identifier: GPL-2.0-or-later
// The miss marks of a question set.
#pragma once

#include <cstdint>

constexpr int MIS_MAX = 30;

class QMis {
 public:
  void qm_ini(int n);   // the first n marks cleared
  void qm_mark(int i);  // mark i becomes whether the question just asked had a wrong answer
  void qm_chk(int n);   // mis_left: whether any of the first n is still missed

  int16_t mis[MIS_MAX] = {};
  int16_t mis_now = 0;
  int16_t mis_left = 0;
};
