// SPDX-License-Identifier: GPL-2.0-or-later
#include "question/mischk.h"

namespace {

int bounded(int n) { return n < 0 ? 0 : (n > MIS_MAX ? MIS_MAX : n); }

}  // namespace

void QMis::qm_ini(int n) {
  for (int i = 0; i < bounded(n); ++i) mis[i] = 0;
}

void QMis::qm_mark(int i) {
  if (i >= 0 && i < MIS_MAX) mis[i] = mis_now != 0 ? 1 : 0;
}

void QMis::qm_chk(int n) {
  mis_left = 0;
  for (int i = 0; i < bounded(n); ++i)
    if (mis[i] == 1) mis_left = 1;
}
