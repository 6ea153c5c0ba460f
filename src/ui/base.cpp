// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/base.h"

#include <initializer_list>

#include "pc98/bios.h"
#include "ui/key98.h"

namespace {

// Sets the Ctrl-Break state for a key read and puts the old one back however the read ends.
class BreakState {
 public:
  explicit BreakState(int state) : saved_(pc98::ctrl_break(state)) {}
  ~BreakState() { pc98::ctrl_break(saved_); }
  BreakState(const BreakState&) = delete;
  BreakState& operator=(const BreakState&) = delete;

 private:
  int saved_;
};

}  // namespace

int Key::get() {
  BreakState off(0);
  uint16_t word = pc98::kb_wait();
  return word >> 8;
}

int NoWaitKey::get() {
  BreakState on(5);
  uint16_t word = 0;
  if (!pc98::kb_sense(word)) return -1;
  uint16_t taken = 0;
  pc98::kb_take(taken);
  return word >> 8;
}

int PlaySound::alarm(int n) {
  using pc98::delay;
  using pc98::sound;
  switch (n) {
    case 0:
      for (int hz : {600, 800, 1000, 1200}) {
        sound(hz);
        delay(80);
      }
      break;
    case 1:
      for (int i = 0; i < 3; ++i) {
        sound(100);
        delay(40);
        sound(80);
        delay(40);
      }
      break;
    case 2:
      sound(4000);
      delay(100);
      sound(1200);
      delay(40);
      break;
    default: break;
  }
  sound(2000);
  pc98::nosound();
  return 0;
}

void Random::get(int n, int m) {
  if (n > SIZE) n = SIZE;
  if (n < 0) n = 0;
  if (m > n) m = n;
  pc98::srand15(static_cast<unsigned>(pc98::time_seconds()));
  int16_t pool[SIZE];
  for (int i = 0; i < n; ++i) pool[i] = static_cast<int16_t>(i);
  int remaining = n;
  for (int i = 0; i < m; ++i) {
    int j = pc98::rand15() % remaining;
    table[i] = pool[j];
    for (int k = j; k < remaining - 1; ++k) pool[k] = pool[k + 1];
    --remaining;
  }
}

int16_t Random::num(int i) const { return (i >= 0 && i < SIZE) ? table[i] : 0; }
