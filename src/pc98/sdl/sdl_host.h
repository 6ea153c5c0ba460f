// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2 host: a window with the composed frame, PC-98 keys from the host keyboard, relative
// mouse motion, the speaker and the bell through SDL audio, real time.
#pragma once

#include <memory>
#include <string>

#include "pc98/host.h"

namespace pc98 {

class SdlHost : public Host {
 public:
  struct Options {
    int scale = 2;  // window size: 640 x 400 times this
    // The main-row digits and minus give their own PC-98 codes. Without this they give the
    // ten-key pad's, since years are typed on the pad and most laptops have none.
    bool pc98_digits = false;
    bool mouse = true;
    bool gpu = false;  // SDL's accelerated renderer instead of the window surface
  };

  explicit SdlHost(Options options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // The host keys and the PC-98 keys they give, for --help.
  static std::string key_map_help();

  bool open_display() override;
  void close_display() override;
  void present(const uint8_t* rgb, std::span<const FrameRect> changed) override;
  int refresh_hz() const override;
  void poll(int ms, bool hungry, InputSink& input) override;
  void text_input(bool on) override;
  uint64_t ticks_ms() override;
  void sleep_ms(int ms) override;
  long calendar_seconds() override;
  void speaker(int hz) override;
  void bell() override;
  bool has_mouse() const override;
  void alert(const std::string& text) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc98
