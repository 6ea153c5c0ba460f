// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "pc98/fs.h"
#include "pc98/key_script.h"
#include "pc98/keymap.h"
#include "pc98/machine.h"
#include "pc98/web/web_keys.h"

namespace pc98 {

namespace {

// The page's side (web/koyomi.js) of each call.
EM_JS(void, js_present, (const uint8_t* rgb, int x, int y, int w, int h),
      { koyomi.present(HEAPU8, rgb, x, y, w, h); });
EM_ASYNC_JS(void, js_wait, (int ms), { await koyomi.wait(ms); });
EM_JS(int, js_take, (int* nums, char* text, int cap), {
  const e = koyomi.take();
  if (!e) return 0;
  HEAP32[nums >> 2] = e.a | 0;
  HEAP32[(nums >> 2) + 1] = e.b | 0;
  stringToUTF8(e.text || "", text, cap);
  return e.type;
});
EM_JS(void, js_text_input, (bool on), { koyomi.textInput(on); });
EM_JS(void, js_tone, (int hz), { koyomi.tone(hz); });
EM_JS(void, js_bell, (), { koyomi.bell(); });
EM_JS(double, js_now, (), { return performance.now(); });
EM_JS(bool, js_lock_lost, (), { return !!(window.koyomiLock && koyomiLock.lost()); });
// A class server's client (web/server-client.js), when the page has one: it fills the learner
// directory before the program starts, and a replaced file counts as saved once it has heard of
// it.
EM_ASYNC_JS(void, js_files_ready, (), {
  if (window.koyomiServer) await koyomiServer.ready();
});
EM_ASYNC_JS(void, js_file_replaced, (const char* path), {
  if (window.koyomiServer) await koyomiServer.replaced(UTF8ToString(path));
});

int rename_and_tell(const char* from, const char* to) {
  int result = std::rename(from, to);
  if (result == 0) js_file_replaced(to);
  return result;
}
EM_JS(void, js_finished_live, (), { koyomi.finished('live'); });

// Event kinds as the page queues them.
enum Event {
  EV_NONE = 0,
  EV_KEY = 1,     // text: KeyboardEvent.code, a tab, KeyboardEvent.key; a: 1 with Shift
  EV_TEXT = 2,    // text: characters typed into the text field
  EV_BUTTON = 4,  // a: 0 left, 1 right; b: 1 down, 0 up
  EV_PAD = 5,     // a: the PC-98 key code of an on-screen pad key
  EV_POINT = 6,   // a, b: the frame pixel under the pointer or the finger
};

constexpr int kEventText = 256;

}  // namespace

WebHost::WebHost(Options options, std::unique_ptr<KeyScript> script)
    : options_(options), script_(std::move(script)) {
  clock_start_ = options_.clock >= 0 ? options_.clock : static_cast<long>(std::time(nullptr));
  js_files_ready();
  fs::set_rename(rename_and_tell);
}

WebHost::~WebHost() { fs::set_rename(nullptr); }

bool WebHost::open_display() { return true; }
void WebHost::close_display() {}

// Only the rectangles that changed go to the canvas: a blinking cursor costs a cell, not the
// frame.
void WebHost::present(const uint8_t* rgb, std::span<const FrameRect> changed) {
  for (const FrameRect& r : changed) js_present(rgb, r.x, r.y, r.w, r.h);
}

void WebHost::show_now() {
  std::vector<uint8_t> rgb(static_cast<size_t>(SCREEN_W) * SCREEN_H * 3);
  compose(rgb.data(), true);
  js_present(rgb.data(), 0, 0, SCREEN_W, SCREEN_H);
}

// As the SDL host: a hungry wait may last until what is shown changes by itself (a blink phase,
// a frame held back), at most a second; any event ends it at once.
int WebHost::idle_wait(int ms) {
  constexpr int kMaxSleepMs = 1000;
  return std::max(ms, ms_until_change(kMaxSleepMs));
}

void WebHost::deliver_events(InputSink& input) {
  int nums[2];
  char text[kEventText];
  for (;;) {
    int kind = js_take(nums, text, sizeof text);
    switch (kind) {
      case EV_NONE: return;
      case EV_KEY: {
        std::string_view s(text);
        size_t tab = s.find('\t');
        if (tab == std::string_view::npos) break;
        uint8_t code = 0, ch = 0;
        if (web::map_key(s.substr(0, tab), s.substr(tab + 1), nums[0] != 0, !options_.pc98_digits,
                         code, ch)) {
          input.key(code, ch);
          last_key_ = code;
        }
        break;
      }
      case EV_TEXT:
        if (text_on_) input.text(text);
        break;
      case EV_PAD: {
        auto code = static_cast<uint8_t>(nums[0]);
        input.key(code, key_char(code));
        last_key_ = code;
        break;
      }
      case EV_POINT:
        if (options_.mouse) input.mouse_at(nums[0], nums[1]);
        break;
      case EV_BUTTON:
        if (options_.mouse) {
          input.mouse_button(nums[0], nums[1] != 0);
          return;
        }
        break;
      default: break;
    }
  }
}

void WebHost::hand_over() {
  show_now();
  script_.reset();
  live_since_ = js_now();
  js_finished_live();
}

void WebHost::poll(int ms, bool hungry, InputSink& input) {
  if (script_) {
    if (!hungry) return;
    if (script_->give(now_, input)) return;
    if (!options_.then_live) throw ScriptEnded{};
    hand_over();
  }
  if (hungry && ms > 0) ms = idle_wait(ms);
  js_wait(ms > 0 ? ms : 0);
  // Between two waits every file the program wrote is stored whole: here it may stop.
  if (js_lock_lost()) throw TakenOver{};
  deliver_events(input);
}

void WebHost::text_input(bool on) {
  if (on == text_on_) return;
  text_on_ = on;
  if (!script_) js_text_input(on);
}

uint64_t WebHost::ticks_ms() {
  if (script_) return now_;
  if (options_.then_live && live_since_ > 0)
    return now_ + static_cast<uint64_t>(js_now() - live_since_);
  return static_cast<uint64_t>(js_now());
}

void WebHost::sleep_ms(int ms) {
  if (ms <= 0) return;
  if (script_) {
    now_ += static_cast<uint64_t>(ms);
    return;
  }
  emscripten_sleep(static_cast<unsigned>(ms));
}

long WebHost::calendar_seconds() {
  if (script_ || live_since_ > 0) return clock_start_ + static_cast<long>(ticks_ms() / 1000);
  return static_cast<long>(std::time(nullptr));
}

void WebHost::speaker(int hz) {
  if (!script_) js_tone(hz);
}

void WebHost::bell() {
  if (!script_) js_bell();
}

bool WebHost::has_mouse() const { return options_.mouse; }

}  // namespace pc98
