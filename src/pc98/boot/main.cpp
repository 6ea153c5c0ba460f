// SPDX-License-Identifier: GPL-2.0-or-later
// The process entry: reads the options, chooses the host, starts the machine and the program.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/koyomi_main.h"
#include "pc98/boot/translation.h"
#include "pc98/cp932.h"
#include "pc98/font.h"
#include "pc98/fs.h"
#include "pc98/headless/headless.h"
#include "pc98/machine.h"
#include "pc98/say.h"
#include "pc98/sdl/sdl_host.h"

namespace {

struct Args {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;
  pc98::HeadlessHost::Options headless_options;
  pc98::SdlHost::Options sdl_options;
  KoyomiStart start;
  bool headless_only = false;  // an option that means something only without a window
};

bool whole_number(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Marks a text of --help for the catalogue; it is translated when it is shown.
constexpr const char* help_text(const char* text) { return text; }

// An option: its name, the name of its value (none for a flag), its text in --help (a line
// break goes on under the text) and what it does, false with a message for the user.
struct Option {
  const char* name;
  const char* value;
  const char* help;
  bool (*act)(Args& args, const std::string& value, std::string& error);
};

constexpr long CLOCK_MAX = 253402300799L;  // the end of the year 9999
constexpr long SCALE_MAX = 16;

const Option OPTIONS[] = {
    {"--scale", "N", help_text("window size: 640 x 400 times N (default 2)"),
     [](Args& a, const std::string& v, std::string& error) {
       long n = 0;
       if (!whole_number(v, 1, SCALE_MAX, n)) {
         error = pc98::say("--scale needs a whole number from 1 to 16, not '%s'", v);
         return false;
       }
       a.sdl_options.scale = static_cast<int>(n);
       return true;
     }},
    {"--pc98-digits", nullptr,
     help_text("the main-row digits and minus are the PC-98's own keys, not the\n"
               "ten-key pad (years are then typed on the ten-key pad only)"),
     [](Args& a, const std::string&, std::string&) { return a.sdl_options.pc98_digits = true; }},
    {"--gpu", nullptr,
     help_text("draw through SDL's accelerated renderer (loads the GPU libraries)"),
     [](Args& a, const std::string&, std::string&) { return a.sdl_options.gpu = true; }},
    {"--no-mouse", nullptr, help_text("run as if no mouse were there"),
     [](Args& a, const std::string&, std::string&) {
       a.sdl_options.mouse = false;
       a.headless_options.mouse = false;
       return true;
     }},
    {"--dir", "DIR",
     help_text("run in the learner directory DIR (records, settings, chronology):\n"
               "made when missing, the shipped chronology installed or updated.\n"
               "Default with a window: $KOYOMI_HOME, else $XDG_DATA_HOME/koyomi,\n"
               "else ~/.local/share/koyomi; a headless run without it stays in the\n"
               "current directory as it is"),
     [](Args& a, const std::string& v, std::string& error) {
       if (v.empty()) {
         error = pc98::say("--dir needs a directory");
         return false;
       }
       a.start.learner_dir = v;
       return true;
     }},
    {"--headless", nullptr, help_text("run without a window from a key script (needs --script)"),
     [](Args& a, const std::string&, std::string&) { return a.headless = true; }},
    {"--script", "FILE", help_text("the key script of a headless run"),
     [](Args& a, const std::string& v, std::string&) {
       a.script = v;
       return a.headless_only = true;
     }},
    {"--snap-dir", "DIR", help_text("where a headless run writes its snapshots (default: .)"),
     [](Args& a, const std::string& v, std::string&) {
       a.headless_options.snap_dir = v;
       return a.headless_only = true;
     }},
    {"--trace", "FILE", help_text("a headless run writes its trace to FILE as it goes"),
     [](Args& a, const std::string& v, std::string&) {
       a.headless_options.trace_path = v;
       return a.headless_only = true;
     }},
    {"--clock", "SECONDS",
     help_text("calendar time at the start of a headless run (seconds since 1970)"),
     [](Args& a, const std::string& v, std::string& error) {
       long n = 0;
       if (!whole_number(v, 0, CLOCK_MAX, n)) {
         error = pc98::say("--clock needs whole seconds since 1970, not '%s'", v);
         return false;
       }
       a.headless_options.clock = n;
       return a.headless_only = true;
     }},
    {"--help", nullptr, help_text("this text and the key map"),
     [](Args& a, const std::string&, std::string&) { return a.help = true; }},
    {"--version", nullptr, help_text("the version of koyomi"),
     [](Args& a, const std::string&, std::string&) { return a.version = true; }},
};

constexpr size_t HELP_COLUMN = 21;  // where the texts of the options start

constexpr const char* EXIT_CODES = help_text(
    "Exit codes: 0 after a run, 1 when graphics cannot start or the glyph and character\n"
    "tables are missing, 2 for bad options or a bad script, 3 when the script ends while the\n"
    "program waits for input, 4 when the learner directory cannot be made ready, 5 when\n"
    "another copy of koyomi is using the learner directory.\n");

std::string usage() {
  std::string text = pc98::say("usage: koyomi [options]") + "\n";
  for (const Option& o : OPTIONS) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    left.resize(std::max(HELP_COLUMN, left.size() + 1), ' ');
    std::string help = pc98::translated(o.help);
    for (size_t from = 0; from <= help.size();) {
      size_t end = std::min(help.find('\n', from), help.size());
      const std::string indent = from == 0 ? left : std::string(HELP_COLUMN, ' ');
      text += indent + help.substr(from, end - from) + "\n";
      from = end + 1;
    }
  }
  return text + pc98::translated(EXIT_CODES);
}

const Option* find_option(const std::string& name) {
  for (const Option& o : OPTIONS)
    if (name == o.name) return &o;
  return nullptr;
}

// What the options together require, and the paths made absolute; false with a message.
bool finish(Args& args, std::string& error) {
  if (args.help || args.version) return true;
  if (args.headless && args.script.empty()) {
    error = pc98::say("--headless needs --script FILE");
    return false;
  }
  if (!args.headless && args.headless_only) {
    error = pc98::say("--script, --snap-dir, --trace and --clock need --headless");
    return false;
  }
  // The program runs in the learner directory: the paths given here mean where they were given.
  std::error_code ec;
  for (std::string* p : {&args.headless_options.snap_dir, &args.headless_options.trace_path}) {
    std::string full = p->empty() ? std::string() : std::filesystem::absolute(*p, ec).string();
    if (!full.empty()) *p = full;
  }
  args.start.default_dir = !args.headless;
  return true;
}

// Fills args; false with a message for the user.
bool parse(int argc, char** argv, Args& args, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    bool inline_value = false;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inline_value = true;
    }
    const Option* o = find_option(name);
    if (!o) {
      error = pc98::say("unknown option '%s'", argv[i]);
      return false;
    }
    if (!o->value && inline_value) {
      error = pc98::say("%s takes no value", name);
      return false;
    }
    if (o->value && !inline_value) {
      if (i + 1 >= argc) {
        error = pc98::say("%s needs a value", name);
        return false;
      }
      value = argv[++i];
    }
    if (!o->act(args, value, error)) return false;
  }
  return finish(args, error);
}

extern "C" void on_signal(int) { pc98::request_quit(); }

// The first SIGINT or SIGTERM ends the run at the program's next wait, as its own quit command
// would; a second one (the handler is then reset) ends the process at once.
void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // no SA_RESTART: a blocking terminal read returns at once
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int run_program(const KoyomiStart& start) {
  try {
    return koyomi_main(start);
  } catch (const pc98::QuitRequested&) {
    // The program ends a requested quit itself; this is the last resort.
    return 0;
  }
}

// A bad line of the script, or a snapshot it could not write, with the script's name and line.
void tell_script_error(const std::string& script, const pc98::HeadlessHost::ScriptError& e) {
  pc98::tell(script + ":" + std::to_string(e.line) + ": " + e.message);
}

int run_headless(const Args& args) {
  std::string text;
  if (!pc98::fs::read_file(args.script, text)) {
    pc98::tell(pc98::say("cannot read the script %s: %s", args.script, std::strerror(errno)));
    return 2;
  }
  std::unique_ptr<pc98::HeadlessHost> host;
  try {
    host = std::make_unique<pc98::HeadlessHost>(text, args.headless_options);
  } catch (const pc98::HeadlessHost::ScriptError& e) {
    tell_script_error(args.script, e);
    return 2;
  } catch (const std::runtime_error& e) {
    pc98::tell(e.what());
    return 2;
  }
  pc98::boot(host.get());
  try {
    return run_program(args.start);
  } catch (const pc98::HeadlessHost::ScriptEnded&) {
    std::cout.flush();
    std::fprintf(stderr, "%s\n",
                 pc98::say("script ended while the program waits for input").c_str());
    return 3;
  } catch (const pc98::HeadlessHost::ScriptError& e) {
    std::cout.flush();
    tell_script_error(args.script, e);
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  translation::start();
  Args args;
  std::string error;
  if (!parse(argc, argv, args, error)) {
    pc98::tell(error);
    std::fputs(usage().c_str(), stderr);
    return 2;
  }
  if (args.help) {
    std::printf("%s\n%s", usage().c_str(), pc98::SdlHost::key_map_help().c_str());
    return 0;
  }
  if (args.version) {
    std::printf("koyomi %s\n", KOYOMI_VERSION);
    return 0;
  }
  // Without its tables the program could neither convert nor show a character.
  if (!pc98::cp932::load(error) || !pc98::font::load(error)) {
    if (args.headless) {
      pc98::tell(error);
    } else {
      pc98::SdlHost(args.sdl_options).alert(error);
    }
    return 1;
  }
  install_signal_handlers();
  if (args.headless) return run_headless(args);
  pc98::SdlHost host(args.sdl_options);
  pc98::boot(&host);
  return run_program(args.start);
}
