// SPDX-License-Identifier: GPL-2.0-or-later
// Tones, key readers and the shuffle.
#pragma once

#include <cstdint>

// The speaker's tone patterns: 0 a rising run, 1 a low buzz, 2 a chirp; any other number is
// silent. Callers decide whether sound is on.
class PlaySound {
 public:
  int alarm(int n);
};

// Takes a waiting key without waiting: its key code, or -1 when none is waiting (ESC is 0).
class NoWaitKey {
 public:
  int get();
};

// A shuffle seeded from the clock at every call, so two shuffles of the same size within the
// same second come out the same.
class Random {
 public:
  static constexpr int SIZE = 600;  // as many as a data set has items

  // Entries 0..m-1 become distinct numbers drawn from 0..n-1 (n <= SIZE).
  void get(int n, int m);
  int16_t num(int i) const;

 private:
  int16_t table[SIZE] = {};
};
