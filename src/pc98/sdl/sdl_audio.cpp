// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/sdl/sdl_audio.h"

#include <algorithm>

#include "pc98/say.h"

namespace pc98::sdl {

namespace {

constexpr int RATE = 48000;
constexpr int BUFFER_SAMPLES = 512;  // about 11 ms at 48 kHz: the latency of a tone
constexpr float TONE_LEVEL = 6000.0f;
constexpr float BELL_LEVEL = 6000.0f;
constexpr int BELL_HZ = 2000;
constexpr int BELL_MS = 100;
constexpr int MAX_HZ = 20000;
constexpr int RING = 64;
// A tone switched off sooner than this after it was switched on never sounds: the tone before
// it fades out instead (the tone patterns end by setting a tone and switching it off at once).
constexpr double AT_ONCE_MS = 0.1;

// Milliseconds on the performance counter, finer than SDL's ticks, for placing tone changes.
double now_ms() {
  static const double per_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  return static_cast<double>(SDL_GetPerformanceCounter()) / per_ms;
}

}  // namespace

// Shared between the program and the audio callback; the program changes it only under
// SDL_LockAudioDevice (the callback runs under that lock).
struct Beeper::State {
  int rate = RATE;
  // Frequency changes with the time they were made, so that the callback places each one at
  // its own sample and tone lengths do not depend on when the device asks for samples.
  struct Change {
    double at_ms;
    int hz;
  };
  Change ring[RING] = {};
  int head = 0, count = 0;
  int bell_request = 0;  // samples of a bell to start

  // The callback's own.
  double clock_ms = -1;  // program time of the next sample; -1 until the first buffer
  int hz = 0;            // the frequency asked for
  int playing_hz = 0;    // what sounds (kept while the tone fades out)
  int replaced_hz = 0;   // the frequency asked for before the last tone was switched on
  double on_ms = 0;      // when the last tone was switched on
  double phase = 0;
  float gain = 0;  // 0..1, ramped to keep the switching clean
  int bell_len = 0, bell_pos = 0;
  double bell_phase = 0;

  // For start_latency_ms: the request that opened the device and its first sounding sample.
  double request_ms = 0;
  double first_sound_ms = -1;

  bool silent() const {
    return hz == 0 && count == 0 && gain == 0 && bell_request == 0 && bell_pos >= bell_len;
  }
  void push(double at_ms, int to_hz) {
    if (count == RING) pop();
    ring[(head + count) % RING] = {at_ms, to_hz};
    ++count;
  }
  void pop() {
    const Change c = ring[head];
    head = (head + 1) % RING;
    --count;
    if (c.hz > 0) {
      if (c.hz != hz) {
        replaced_hz = hz;
        on_ms = c.at_ms;
      }
      playing_hz = c.hz;
    } else if (replaced_hz > 0 && c.at_ms - on_ms < AT_ONCE_MS) {
      playing_hz = replaced_hz;
    }
    hz = c.hz;
  }
};

namespace {

void SDLCALL fill(void* user, Uint8* stream, int len) {
  auto& s = *static_cast<Beeper::State*>(user);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int n = len / 2;
  const double sample_ms = 1000.0 / s.rate;
  const double now = now_ms();
  // While nothing sounds this buffer stands for the last buffer's worth of program time, so a
  // change made meanwhile falls at its own sample, one buffer late. While a tone sounds the
  // clock runs on by whole buffers, so that its length is exact to the sample however the
  // device times its requests; the first buffer starts no later than the opening request.
  if (s.silent()) {
    s.clock_ms = now - n * sample_ms;
  } else if (s.clock_ms < 0) {
    s.clock_ms = now - n * sample_ms;
    if (s.count > 0) s.clock_ms = std::min(s.clock_ms, s.ring[s.head].at_ms);
  }
  if (s.bell_request > 0) {
    s.bell_len = s.bell_request;
    s.bell_pos = 0;
    s.bell_phase = 0;
    s.bell_request = 0;
  }
  const float ramp = 1.0f / (static_cast<float>(s.rate) / 1000.0f);  // a millisecond to full
  for (int i = 0; i < n; ++i) {
    const double t = s.clock_ms + i * sample_ms;
    while (s.count > 0 && s.ring[s.head].at_ms <= t) s.pop();
    float v = 0;
    float target = s.hz > 0 ? 1.0f : 0.0f;
    if (s.gain < target)
      s.gain = std::min(target, s.gain + ramp);
    else if (s.gain > target)
      s.gain = std::max(target, s.gain - ramp);
    if (s.gain > 0 && s.playing_hz > 0) {
      v += (s.phase < 0.5 ? TONE_LEVEL : -TONE_LEVEL) * s.gain;
      s.phase += static_cast<double>(s.playing_hz) / s.rate;
      if (s.phase >= 1.0) s.phase -= static_cast<int>(s.phase);
    }
    if (s.bell_pos < s.bell_len) {
      int edge = std::min(s.bell_pos, s.bell_len - s.bell_pos);
      float env = std::min(1.0f, static_cast<float>(edge) * ramp);
      v += (s.bell_phase < 0.5 ? BELL_LEVEL : -BELL_LEVEL) * env;
      s.bell_phase += static_cast<double>(BELL_HZ) / s.rate;
      if (s.bell_phase >= 1.0) s.bell_phase -= 1.0;
      ++s.bell_pos;
    }
    if (v != 0 && s.first_sound_ms < 0) s.first_sound_ms = now + i * sample_ms;
    out[i] = static_cast<int16_t>(v);
  }
  s.clock_ms += n * sample_ms;
}

}  // namespace

Beeper::Beeper(int close_after_ms) : close_after_ms_(close_after_ms) {}

Beeper::~Beeper() { close(); }

bool Beeper::open_device(double request_ms) {
  if (failed_) return false;
  auto fail = [this](const char* why) {
    tell(say("no sound (%s)", why));
    failed_ = true;
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  state_ = std::make_unique<State>();
  state_->request_ms = request_ms;
  SDL_AudioSpec want{}, have{};
  want.freq = RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BUFFER_SAMPLES;
  want.callback = fill;
  want.userdata = state_.get();
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    bool failed = fail(SDL_GetError());
    state_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return failed;
  }
  state_->rate = have.freq > 0 ? have.freq : RATE;
  return true;  // still paused: the caller queues its sound first
}

void Beeper::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  state_.reset();
  // Without this the audio driver's own threads stay.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Beeper::tone(int hz) {
  hz = std::clamp(hz, 0, MAX_HZ);
  double now = now_ms();
  if (!device_ && (hz == 0 || !open_device(now))) return;
  SDL_LockAudioDevice(device_);
  state_->push(now, hz);
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
  last_sound_ms_ = now;
}

void Beeper::bell() {
  double now = now_ms();
  if (!device_ && !open_device(now)) return;
  SDL_LockAudioDevice(device_);
  state_->bell_request = state_->rate * BELL_MS / 1000;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
  last_sound_ms_ = now;
}

void Beeper::idle() {
  if (!device_ || close_in_ms() > 0) return;
  SDL_LockAudioDevice(device_);
  bool silent = state_->silent();
  SDL_UnlockAudioDevice(device_);
  if (silent)
    close();
  else
    last_sound_ms_ = now_ms();  // a tone left on: look again in a while
}

int Beeper::close_in_ms() const {
  if (!device_) return -1;
  double left = last_sound_ms_ + close_after_ms_ - now_ms();
  return left > 0 ? static_cast<int>(left) + 1 : 0;
}

double Beeper::start_latency_ms() const {
  if (!device_) return -1;
  SDL_LockAudioDevice(device_);
  double first = state_->first_sound_ms, request = state_->request_ms;
  SDL_UnlockAudioDevice(device_);
  return first < 0 ? -1 : first - request;
}

}  // namespace pc98::sdl
