// Pieces of the SDL host: the key map and the sound output.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace pc98::sdl {

// The PC-98 key code and character of a host key press; false for keys the PC-98 keyboard does
// not have (modifiers among them).
bool map_key(const SDL_Keysym& key, bool keypad_digits, uint8_t& code, uint8_t& ch);
// Whether a mapped key press also arrives as SDL_TEXTINPUT while text input is on.
bool gives_text(const SDL_Keysym& key, uint8_t ch);

// Square-wave speaker and bell on an SDL audio device; silent when there is none.
class Beeper {
 public:
  Beeper();
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  bool open();  // false (and a note on stderr) when no audio device opens
  void close();
  void tone(int hz);  // 0 switches it off
  void bell();
  void idle();  // from the event loop: pauses the device after a while of silence

  struct State;

 private:
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<State> state_;
  bool paused_ = true;
  uint64_t last_sound_ms_ = 0;
  void wake();
};

}  // namespace pc98::sdl
