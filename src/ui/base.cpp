#include "ui/base.h"

#include "pc98/bios.h"

void Random::get(int n, int m) {
  if (n > 600) n = 600;
  if (n < 0) n = 0;
  if (m > n) m = n;
  pc98::srand15(static_cast<unsigned>(pc98::time_seconds()));
  int16_t pool[600];
  for (int i = 0; i < n; ++i) pool[i] = static_cast<int16_t>(i);
  int remaining = n;
  for (int i = 0; i < m; ++i) {
    int j = pc98::rand15() % remaining;
    table[i] = pool[j];
    for (int k = j; k < remaining - 1; ++k) pool[k] = pool[k + 1];
    --remaining;
  }
}

int16_t Random::num(int i) const { return (i >= 0 && i < 600) ? table[i] : 0; }
