// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on SDL audio: the device is open only while there is sound, and a tone that opens
// it sounds for as long as it was on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc98/sdl/sdl_audio.h"
#include "support/temp_dir.h"

namespace {

using pc98::sdl::Beeper;

constexpr int CLOSE_AFTER_MS = 100;

size_t threads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

double now_ms() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

TEST(Beeper, OpensForTheFirstSoundAndClosesAfterSilence) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const size_t before = threads();
  Beeper beeper(CLOSE_AFTER_MS);
  beeper.tone(0);  // silence opens nothing
  beeper.idle();
  EXPECT_FALSE(beeper.device_open());
  EXPECT_EQ(beeper.close_in_ms(), -1);

  beeper.tone(1000);
  EXPECT_TRUE(beeper.device_open());
  SDL_Delay(30);
  beeper.tone(0);
  beeper.idle();
  EXPECT_TRUE(beeper.device_open()) << "closed before the silence lasted";
  EXPECT_GT(beeper.close_in_ms(), 0);
  EXPECT_LE(beeper.close_in_ms(), CLOSE_AFTER_MS + 1);

  SDL_Delay(CLOSE_AFTER_MS + 20);
  beeper.idle();
  EXPECT_FALSE(beeper.device_open());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(threads(), before) << "the audio thread is still there";

  // The bell opens it too; a tone left on keeps it open however long.
  beeper.bell();
  EXPECT_TRUE(beeper.device_open());
  beeper.tone(440);
  SDL_Delay(CLOSE_AFTER_MS + 20);
  beeper.idle();
  EXPECT_TRUE(beeper.device_open());
  beeper.tone(0);
  SDL_Delay(CLOSE_AFTER_MS + 20);
  beeper.idle();
  EXPECT_FALSE(beeper.device_open());
}

// Runs of one sign in the samples of a square wave: their lengths tell its frequency.
std::vector<int> half_periods(const std::vector<int16_t>& samples) {
  std::vector<int> runs;
  int run = 0, sign = 0;
  for (int16_t s : samples) {
    int now = s > 0 ? 1 : s < 0 ? -1 : 0;
    if (now != sign && run > 0) {
      runs.push_back(sign == 0 ? 0 : run);
      run = 0;
    }
    sign = now;
    ++run;
  }
  if (run > 0 && sign != 0) runs.push_back(run);
  return runs;
}

// What the disk driver plays while `play` runs on a Beeper. A delay a little over the buffer's
// length keeps the driver from asking for samples faster than they are played.
template <typename Play>
std::vector<int16_t> played(Play play) {
  test_support::TempDir dir;
  const std::string file = dir.path() + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "11", 1);
  {
    Beeper beeper;
    const double start = now_ms();
    play(beeper);
    // The driver plays a buffer each 11 ms however busy the machine is: wait until the file
    // holds the whole sound and some silence after it (its writes are buffered too).
    const auto wanted = static_cast<std::uintmax_t>((now_ms() - start + 50) * 48 * 2) + BUFSIZ;
    for (int waited = 0; waited < 5000; waited += 5) {
      std::error_code ec;
      if (std::filesystem::file_size(file, ec) >= wanted) break;
      SDL_Delay(5);
    }
  }
  unsetenv("SDL_DISKAUDIODELAY");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  return samples;
}

TEST(Beeper, TonesLastAsLongAsTheyWereOnFromTheFirst) {
  // Each change is timed just before and just after the call, so a thread put aside by a busy
  // machine between the clock and the call widens the window instead of failing the test.
  struct Stamp {
    double before = 0, after = 0;
  };
  Stamp on, high, off;
  const std::vector<int16_t> samples = played([&](Beeper& beeper) {
    on.before = now_ms();
    beeper.tone(1000);  // half periods of 24 samples at 48 kHz
    on.after = now_ms();
    SDL_Delay(80);
    high.before = now_ms();
    beeper.tone(2000);  // 12 samples
    high.after = now_ms();
    SDL_Delay(40);
    off.before = now_ms();
    beeper.tone(0);
    off.after = now_ms();
  });
  ASSERT_FALSE(samples.empty());
  int low_samples = 0, high_samples = 0;
  for (int run : half_periods(samples)) {
    if (run >= 18)
      low_samples += run;
    else if (run >= 6)
      high_samples += run;
  }
  const double per_ms = 48.0;
  const double fade_ms = 1.0;  // a tone switched off fades out over a millisecond
  const double low_ms = low_samples / per_ms, high_ms = high_samples / per_ms - fade_ms;
  EXPECT_GE(low_ms, high.before - on.after - 1.0);
  EXPECT_LE(low_ms, high.after - on.before + 1.0);
  EXPECT_GE(high_ms, off.before - high.after - 1.0);
  EXPECT_LE(high_ms, off.after - high.before + 1.0);
}

TEST(Beeper, AToneSwitchedOnAndOffAtOnceDoesNotSound) {
  // The end of every tone pattern: 2000 Hz and off at the same moment. Only the pattern's own
  // 1200 Hz (half periods of 20 samples) may sound, fading out in its last half period.
  const std::vector<int16_t> samples = played([](Beeper& beeper) {
    beeper.tone(1200);
    SDL_Delay(40);
    beeper.tone(2000);
    beeper.tone(0);
  });
  const std::vector<int> runs = half_periods(samples);
  size_t last_full = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i] >= 19 && runs[i] <= 21) last_full = i;
  }
  ASSERT_GT(last_full, 0u) << "the 1200 Hz tone did not sound";
  int after = 0;
  for (size_t i = last_full + 1; i < runs.size(); ++i) after += runs[i];
  EXPECT_LT(after, 20) << "samples after the last half period of 1200 Hz: " << after;
}

}  // namespace
