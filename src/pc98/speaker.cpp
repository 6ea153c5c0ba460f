// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker: one tone at a time; each tone that sounded is traced with its length.
#include <string>

#include "pc98/bios.h"
#include "pc98/host.h"
#include "pc98/machine.h"
#include "pc98/parts.h"

namespace pc98 {

namespace {

int g_hz = 0;
uint64_t g_since = 0;

void end_tone() {
  if (g_hz <= 0) return;
  uint64_t ms = host().ticks_ms() - g_since;
  if (ms > 0) trace("tone " + std::to_string(g_hz) + " " + std::to_string(ms));
  g_hz = 0;
}

}  // namespace

void sound(int hz) {
  if (hz <= 0) {
    nosound();
    return;
  }
  end_tone();
  host().speaker(hz);
  g_hz = hz;
  g_since = host().ticks_ms();
}

void nosound() {
  end_tone();
  host().speaker(0);
}

void delay(int ms) {
  present_now();
  host().sleep_ms(ms < 0 ? 0 : ms);
}

namespace detail {

void reset_sound() {
  g_hz = 0;
  g_since = 0;
}

}  // namespace detail

}  // namespace pc98
