// SPDX-License-Identifier: GPL-2.0-or-later
// The machine as a whole: the host it runs on, input arriving from the host, waiting, frame
// presentation and the end of a run asked for by the host.
#pragma once

#include <cstdint>
#include <string>

namespace pc98 {

class Host;
class InputSink;

// Installs host (not owned) and resets every part of the machine: pages, palette, text screen,
// keyboard buffer, mouse, speaker, console streams.
void boot(Host* host);
Host& host();

// Thrown from an input wait once the host asked to end the run (window closed, SIGINT,
// SIGTERM). The program catches it where it can end as its own quit command would.
struct QuitRequested {};
void request_quit();  // safe in a signal handler
bool quit_requested();

// The machine's input: the sink it passes its host at each poll. Keys go into the keyboard
// buffer (input-method text as K_TEXT words of Shift-JIS bytes), motion and buttons to the
// mouse driver. Tests deliver through it directly.
InputSink& input();

// For the parts of the machine (what changed is told through changes.h). wait_input: the
// program waits for input; presents what changed (never above the display's rate), lets the
// host deliver events for up to ms and throws QuitRequested when asked to quit.
void wait_input(int ms);
void present_now();  // presents at once when something changed (before a delay or the end)
// Blinking cells and the cursor change phase when the host's ticks_ms() passes a multiple of
// this: shown for half a second, hidden for half a second.
constexpr int BLINK_PHASE_MS = 500;

// For hosts: the ticks_ms() at which what is shown next changes by itself (a blink phase, a
// frame held back by the display's rate), or NO_CHANGE_DUE while only input can change it.
// A hungry poll may sleep until then.
constexpr uint64_t NO_CHANGE_DUE = UINT64_MAX;
uint64_t next_change_ms();
// How long from now a hungry poll may sleep: until a millisecond past next_change_ms(), and no
// more than max_ms.
int ms_until_change(int max_ms);

// The frame as shown: visible page through the palette, text screen over it. blink_on chooses
// the phase of blinking cells. With a rectangle only its pixels are composed.
struct FrameRect;
void compose(uint8_t* rgb, bool blink_on);
void compose(uint8_t* rgb, bool blink_on, const FrameRect& rect);
// The text screen as UTF-8, one line per row, trailing blanks dropped.
std::string screen_text();

// Whether a display is open. Without one the console streams use the process's terminal:
// output goes to standard output as UTF-8 and key waits read standard input.
bool display_open();
void set_display_open(bool open);

void trace(const std::string& line);
// A message that says why the run cannot go on, shown the host's way (see Host::alert).
void alert(const std::string& text);

}  // namespace pc98
