// SPDX-License-Identifier: GPL-2.0-or-later
// How soon a tone sounds when the audio device was closed: nine times, a tone that opens the
// device, from the request to its first sample in the stream; prints the median and the worst.
// The SDL audio driver is SDL's choice (SDL_AUDIODRIVER chooses another).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pc98/sdl/sdl_audio.h"

int main() {
  constexpr int RUNS = 9;
  constexpr int GIVE_UP_MS = 1000;
  std::vector<double> ms;
  const char* driver = "?";
  for (int i = 0; i < RUNS; ++i) {
    pc98::sdl::Beeper beeper;
    beeper.tone(1000);
    if (!beeper.device_open()) return 1;
    if (const char* name = SDL_GetCurrentAudioDriver()) driver = name;
    double latency = -1;
    for (int waited = 0; waited < GIVE_UP_MS && latency < 0; ++waited) {
      SDL_Delay(1);
      latency = beeper.start_latency_ms();
    }
    beeper.tone(0);
    beeper.close();
    if (latency < 0) {
      std::fprintf(stderr, "tone_latency: no sound came within %d ms\n", GIVE_UP_MS);
      return 1;
    }
    ms.push_back(latency);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%s %.1f %.1f\n", driver, ms[RUNS / 2], ms.back());
  return 0;
}
