// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/machine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <vector>

#include "pc98/changes.h"
#include "pc98/host.h"
#include "pc98/input.h"
#include "pc98/parts.h"
#include "pc98/textscreen.h"
#include "pc98/video.h"

namespace pc98 {

namespace {

Host* g_host = nullptr;
std::atomic<bool> g_quit{false};  // set from signal handlers too
bool g_display = false;
bool g_shown_blink = true;
uint64_t g_last_present = 0;
bool g_presented_once = false;
std::vector<uint8_t> g_frame(SCREEN_W* SCREEN_H * 3);

class MachineInput final : public InputSink {
 public:
  void key(uint8_t code, uint8_t ch) override { detail::push_key(code, ch); }
  void text(std::string_view utf8) override { detail::push_text(utf8); }
  void mouse_motion(int dx, int dy) override { detail::mouse_motion(dx, dy); }
  void mouse_button(int button, bool down) override { detail::mouse_button(button, down); }
  void mouse_at(int x, int y) override { detail::mouse_at(x, y); }
  void quit() override { request_quit(); }
};

MachineInput g_input;

bool blink_phase() { return (g_host->ticks_ms() / BLINK_PHASE_MS) % 2 == 0; }

uint64_t frame_ms() {
  int hz = g_host->refresh_hz();
  return 1000 / static_cast<uint64_t>(hz > 0 ? hz : 60);
}

void present_if_due(bool force) {
  if (!g_display) return;
  bool blink = blink_phase();
  if (blink != g_shown_blink) {
    if (detail::has_blinking_cells()) detail::mark_blinking_cells();
    g_shown_blink = blink;
  }
  if (!changes::any()) return;
  uint64_t now = g_host->ticks_ms();
  if (!force && g_presented_once && now - g_last_present < frame_ms()) return;
  std::vector<FrameRect> rects = changes::take(text::cell_height());
  for (const FrameRect& r : rects) compose(g_frame.data(), blink, r);
  g_host->present(g_frame.data(), rects);
  g_last_present = now;
  g_presented_once = true;
}

}  // namespace

void boot(Host* host) {
  g_host = host;
  g_quit = false;
  g_display = false;
  g_presented_once = false;
  video::reset();
  detail::reset_text();
  detail::reset_input();
  detail::reset_sound();
  changes::take(text::cell_height());
  changes::all();
}

Host& host() {
  assert(g_host && "pc98::boot was not called");
  return *g_host;
}

void request_quit() { g_quit = true; }
bool quit_requested() { return g_quit; }

InputSink& input() { return g_input; }

void wait_input(int ms) {
  if (g_quit) throw QuitRequested{};
  present_if_due(false);
  g_host->poll(ms, true, g_input);
  if (g_quit) throw QuitRequested{};
}

void present_now() { present_if_due(true); }

uint64_t next_change_ms() {
  if (!g_display) return NO_CHANGE_DUE;
  uint64_t now = g_host->ticks_ms();
  if (changes::any()) return g_presented_once ? g_last_present + frame_ms() : now;
  if (detail::has_blinking_cells()) return (now / BLINK_PHASE_MS + 1) * BLINK_PHASE_MS;
  return NO_CHANGE_DUE;
}

int ms_until_change(int max_ms) {
  const uint64_t cap = max_ms > 0 ? static_cast<uint64_t>(max_ms) : 0;
  const uint64_t now = g_host->ticks_ms(), due = next_change_ms();
  const uint64_t nap = due == NO_CHANGE_DUE ? cap : due > now ? due - now + 1 : 0;
  return static_cast<int>(std::min(nap, cap));
}

bool display_open() { return g_display; }
void set_display_open(bool open) {
  g_display = open;
  changes::all();
}

void alert(const std::string& text) {
  if (g_host) {
    g_host->alert(text);
  } else {
    tell(text);
  }
}

void trace(const std::string& line) {
  if (g_host) g_host->trace(line);
}

}  // namespace pc98
