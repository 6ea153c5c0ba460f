#include <cstdio>

#include "pc98/say.h"
#include "pc98/sdl/sdl_parts.h"

namespace pc98::sdl {

namespace {

constexpr int kRate = 48000;
constexpr float kToneLevel = 6000.0f;
constexpr float kBellLevel = 6000.0f;
constexpr int kBellHz = 2000;
constexpr int kBellMs = 100;
constexpr int kMaxHz = 20000;
constexpr int kRing = 64;
constexpr uint64_t kPauseAfterMs = 1000;

}  // namespace

// Shared between the program and the audio callback; the program changes it only under
// SDL_LockAudioDevice.
struct Beeper::State {
  int rate = kRate;
  // Frequency changes with the time they were made, so that the callback places each one at
  // its own sample and tone lengths do not depend on the buffer size.
  struct Change {
    uint64_t at_ms;
    int hz;
  };
  Change ring[kRing];
  int head = 0, count = 0;
  int bell_request = 0;  // samples of a bell to start

  // The callback's own.
  int hz = 0;            // the frequency asked for
  int playing_hz = 0;    // what sounds (kept while the tone fades out)
  double phase = 0;
  float gain = 0;        // 0..1, ramped to keep the switching clean
  int bell_len = 0, bell_pos = 0;
  double bell_phase = 0;

  void pop() {
    hz = ring[head].hz;
    if (hz > 0) playing_hz = hz;
    head = (head + 1) % kRing;
    --count;
  }
};

namespace {

void SDLCALL fill(void* user, Uint8* stream, int len) {
  auto& s = *static_cast<Beeper::State*>(user);
  auto* out = reinterpret_cast<int16_t*>(stream);
  int n = len / 2;
  // This buffer stands for the last n samples' worth of program time.
  double begin_ms = static_cast<double>(SDL_GetTicks64()) - n * 1000.0 / s.rate;
  if (s.bell_request > 0) {
    s.bell_len = s.bell_request;
    s.bell_pos = 0;
    s.bell_phase = 0;
    s.bell_request = 0;
  }
  const float ramp = 1.0f / (s.rate / 1000.0f);  // about a millisecond from silence to full
  for (int i = 0; i < n; ++i) {
    while (s.count > 0 && (static_cast<double>(s.ring[s.head].at_ms) - begin_ms) * s.rate / 1000.0 <= i)
      s.pop();
    float v = 0;
    float target = s.hz > 0 ? 1.0f : 0.0f;
    if (s.gain < target) s.gain = s.gain + ramp > target ? target : s.gain + ramp;
    else if (s.gain > target) s.gain = s.gain - ramp < target ? target : s.gain - ramp;
    if (s.gain > 0 && s.playing_hz > 0) {
      v += (s.phase < 0.5 ? kToneLevel : -kToneLevel) * s.gain;
      s.phase += static_cast<double>(s.playing_hz) / s.rate;
      if (s.phase >= 1.0) s.phase -= static_cast<int>(s.phase);
    }
    if (s.bell_pos < s.bell_len) {
      float edge = static_cast<float>(s.bell_pos < s.bell_len - s.bell_pos ? s.bell_pos : s.bell_len - s.bell_pos);
      float env = edge * ramp < 1.0f ? edge * ramp : 1.0f;
      v += (s.bell_phase < 0.5 ? kBellLevel : -kBellLevel) * env;
      s.bell_phase += static_cast<double>(kBellHz) / s.rate;
      if (s.bell_phase >= 1.0) s.bell_phase -= 1.0;
      ++s.bell_pos;
    }
    out[i] = static_cast<int16_t>(v);
  }
}

}  // namespace

Beeper::Beeper() = default;
Beeper::~Beeper() = default;

bool Beeper::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "koyomi: %s\n", say("no sound (%s)", SDL_GetError()).c_str());
    return false;
  }
  state_ = std::make_unique<State>();
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = fill;
  want.userdata = state_.get();
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "koyomi: %s\n", say("no sound (%s)", SDL_GetError()).c_str());
    state_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state_->rate = have.freq > 0 ? have.freq : kRate;
  paused_ = true;  // devices open paused; the first sound starts it
  return true;
}

void Beeper::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  state_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Beeper::wake() {
  if (paused_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
}

void Beeper::tone(int hz) {
  if (!device_) return;
  if (hz < 0) hz = 0;
  if (hz > kMaxHz) hz = kMaxHz;
  uint64_t now = SDL_GetTicks64();
  SDL_LockAudioDevice(device_);
  if (state_->count == kRing) state_->pop();
  state_->ring[(state_->head + state_->count) % kRing] = {now, hz};
  ++state_->count;
  SDL_UnlockAudioDevice(device_);
  last_sound_ms_ = now;
  if (hz > 0) wake();
}

void Beeper::bell() {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  state_->bell_request = state_->rate * kBellMs / 1000;
  SDL_UnlockAudioDevice(device_);
  last_sound_ms_ = SDL_GetTicks64();
  wake();
}

void Beeper::idle() {
  if (!device_ || paused_) return;
  uint64_t now = SDL_GetTicks64();
  if (now - last_sound_ms_ < kPauseAfterMs) return;
  // A running device costs a wake-up per buffer; stop it while nothing sounds.
  SDL_LockAudioDevice(device_);
  bool silent = state_->hz == 0 && state_->count == 0 && state_->gain == 0 &&
                state_->bell_request == 0 && state_->bell_pos >= state_->bell_len;
  SDL_UnlockAudioDevice(device_);
  if (silent) {
    SDL_PauseAudioDevice(device_, 1);
    paused_ = true;
  } else {
    last_sound_ms_ = now;  // look again in a while
  }
}

}  // namespace pc98::sdl
