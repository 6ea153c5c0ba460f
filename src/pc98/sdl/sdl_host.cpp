// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "pc98/fs.h"
#include "pc98/input.h"
#include "pc98/machine.h"
#include "pc98/say.h"
#include "pc98/sdl/sdl_audio.h"
#include "pc98/sdl/sdl_parts.h"
#include "pc98/sdl/sdl_screen.h"
#include "pc98/shared_files.h"
#include "pc98/window_icon.h"

namespace pc98 {

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A missing or short icon file leaves the window manager's default: nothing else depends on it.
void set_window_icon(SDL_Window* window) {
  std::string rgb;
  if (!fs::read(shared_files::path(WINDOW_ICON_FILE), WINDOW_ICON_BYTES, rgb) ||
      rgb.size() != static_cast<size_t>(WINDOW_ICON_BYTES))
    return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 24,
                                         WINDOW_ICON_SIZE * 3, SDL_PIXELFORMAT_RGB24);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

struct SdlHost::Impl {
  Options options;
  bool video = false;
  SDL_Window* window = nullptr;
  sdl::Screen screen;
  int refresh = 60;
  bool text_on = false;
  sdl::Beeper beeper;
  uint64_t last_input = 0;

  // How long a hungry poll may sleep when nothing arrives: until what is shown changes by
  // itself (a blink phase, a frame held back) or the audio device is due to close, instead of
  // the few milliseconds the program's polling loops ask for. Any event ends the sleep, and so
  // does a signal. While the line input reads, an input method's answer to a key may come
  // without a window event: for a while after input, keep to the short waits.
  int idle_wait(int ms) const {
    constexpr int MAX_SLEEP_MS = 1000;
    constexpr uint64_t INPUT_METHOD_MS = 500;
    if (text_on && SDL_GetTicks64() - last_input < INPUT_METHOD_MS) return ms;
    int nap = ms_until_change(MAX_SLEEP_MS);
    int close = beeper.close_in_ms();
    if (close >= 0) nap = std::min(nap, close);
    return std::max(ms, nap);
  }

  void update_refresh() {
    SDL_DisplayMode mode;
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      refresh = mode.refresh_rate;
    else
      refresh = 60;
  }

  void toggle_fullscreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    screen.redraw();
  }

  // The window's pointer points: the program finds the item under it. Beside the frame (the
  // black margin of a full screen) it moves nothing.
  void point(int wx, int wy, InputSink& input) {
    int x = 0, y = 0;
    if (screen.frame_point(wx, wy, x, y)) input.mouse_at(x, y);
  }

  void key(const SDL_KeyboardEvent& e, InputSink& input) {
    if (e.keysym.scancode == SDL_SCANCODE_F11) {
      if (!e.repeat) toggle_fullscreen();
      return;
    }
    uint8_t code = 0, ch = 0;
    last_input = SDL_GetTicks64();
    if (!sdl::map_key(e.keysym, options.pc98_digits, code, ch)) return;
    // While the line input reads, printable characters come as text (input-method text too).
    if (text_on && sdl::gives_text(e.keysym, ch)) return;
    input.key(code, ch);
  }

  // Handles one event; false after a button change, which the program must get to see before
  // the next one (a quick click gives both at once).
  bool handle(const SDL_Event& e, InputSink& input) {
    switch (e.type) {
      case SDL_QUIT: input.quit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: screen.redraw(); break;
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          case SDL_WINDOWEVENT_MOVED: update_refresh(); break;
          default: break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: screen.redraw(); break;
      case SDL_KEYDOWN: key(e.key, input); break;
      case SDL_TEXTINPUT:
        last_input = SDL_GetTicks64();
        if (text_on) input.text(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        if (options.mouse) point(e.motion.x, e.motion.y, input);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (options.mouse &&
            (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)) {
          if (e.type == SDL_MOUSEBUTTONDOWN) point(e.button.x, e.button.y, input);
          input.mouse_button(e.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                             e.type == SDL_MOUSEBUTTONDOWN);
          return false;
        }
        break;
      default: break;
    }
    return true;
  }

  void destroy_window() {
    screen.close();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
  }
};

SdlHost::SdlHost(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  if (impl_->options.scale < 1) impl_->options.scale = 1;
  // Our own SIGINT/SIGTERM handlers end the run; SDL is not to replace them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The window surface goes straight to the window system, not through OpenGL: no GPU
  // libraries and their threads are loaded for it.
  if (!impl_->options.gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The window's class is the desktop entry's StartupWMClass (X11) and its name (Wayland), so
  // that a dock groups the window with its launcher, whatever the program file is called.
  setenv("SDL_VIDEO_X11_WMCLASS", WM_CLASS, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", WAYLAND_APP_ID, 0);
}

SdlHost::~SdlHost() {
  close_display();
  impl_->beeper.close();
  SDL_Quit();
}

void SdlHost::alert(const std::string& text) {
  Host::alert(text);
  // Without a display there is nothing to show it on; the terminal has it.
  if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "コヨミマスター", text.c_str(), impl_->window);
}

bool SdlHost::open_display() {
  Impl& s = *impl_;
  if (s.window) return true;
  if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") && !env_set("SDL_VIDEODRIVER")) {
    tell(say("no display (DISPLAY is not set)"));
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    tell(say("cannot open the display: %s", SDL_GetError()));
    return false;
  }
  s.video = true;
  // The largest scale up to the one asked for that fits the screen.
  int scale = s.options.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    while (scale > 1 && (SCREEN_W * scale > usable.w || SCREEN_H * scale > usable.h)) --scale;
  s.window = SDL_CreateWindow("コヨミマスター", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              SCREEN_W * scale, SCREEN_H * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    tell(say("cannot open the window: %s", SDL_GetError()));
    close_display();
    return false;
  }
  if (!s.screen.open(s.window, s.options.gpu)) {
    close_display();
    return false;
  }
  SDL_SetWindowMinimumSize(s.window, SCREEN_W / 2, SCREEN_H / 2);
  set_window_icon(s.window);
  // Text input runs only while the line input reads. The pointer points at what a click chooses.
  SDL_StopTextInput();
  SDL_ShowCursor(SDL_ENABLE);
  s.text_on = false;
  s.update_refresh();
  s.screen.redraw();
  return true;
}

void SdlHost::close_display() {
  Impl& s = *impl_;
  s.destroy_window();
  if (s.video) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.video = false;
  }
}

void SdlHost::present(const uint8_t* rgb, std::span<const FrameRect> changed) {
  impl_->screen.update(rgb, changed);
}

int SdlHost::refresh_hz() const { return impl_->refresh; }

void SdlHost::poll(int ms, bool hungry, InputSink& input) {
  Impl& s = *impl_;
  if (!s.video) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    return;
  }
  if (hungry && ms > 0) ms = s.idle_wait(ms);
  SDL_Event e;
  // Sleep until something happens, so that the program's polling loops cost next to nothing.
  bool got = ms > 0 ? SDL_WaitEventTimeout(&e, ms) != 0 : SDL_PollEvent(&e) != 0;
  if (got && s.handle(e, input))
    while (SDL_PollEvent(&e) && s.handle(e, input)) {
    }
  s.beeper.idle();
}

void SdlHost::text_input(bool on) {
  Impl& s = *impl_;
  if (on == s.text_on) return;
  s.text_on = on;
  if (!s.video) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

uint64_t SdlHost::ticks_ms() { return SDL_GetTicks64(); }

void SdlHost::sleep_ms(int ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

long SdlHost::calendar_seconds() { return static_cast<long>(std::time(nullptr)); }

void SdlHost::speaker(int hz) { impl_->beeper.tone(hz); }

void SdlHost::bell() { impl_->beeper.bell(); }

bool SdlHost::has_mouse() const { return impl_->options.mouse; }

}  // namespace pc98
