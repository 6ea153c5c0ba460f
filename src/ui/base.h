// Tones, key readers and the shuffle.
#pragma once

#include <cstdint>

// A shuffle seeded from the clock at every call, so two shuffles of the same size within the
// same second come out the same.
class Random {
 public:
  // Entries 0..m-1 become distinct numbers drawn from 0..n-1 (n <= 600).
  void get(int n, int m);
  int16_t num(int i) const;

 private:
  int16_t table[600] = {};
};
