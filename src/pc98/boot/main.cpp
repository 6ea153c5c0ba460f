// The process entry: reads the options, chooses the host, starts the machine and the program.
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

std::string usage() {
  return pc98::say(
      "usage: koyomi [options]\n"
      "  --scale N          window size: 640 x 400 times N (default 2)\n"
      "  --pc98-digits      the main-row digits and minus are the PC-98's own keys, not the\n"
      "                     ten-key pad (years are then typed on the ten-key pad only)\n"
      "  --gpu              draw through SDL's accelerated renderer (loads the GPU libraries)\n"
      "  --no-mouse         run as if no mouse were there\n"
      "  --dir DIR          run in the learner directory DIR (records, settings, chronology):\n"
      "                     made when missing, the shipped chronology installed or updated.\n"
      "                     Default with a window: $KOYOMI_HOME, else $XDG_DATA_HOME/koyomi,\n"
      "                     else ~/.local/share/koyomi; a headless run without it stays in the\n"
      "                     current directory as it is\n"
      "  --headless         run without a window from a key script (needs --script)\n"
      "  --script FILE      the key script of a headless run\n"
      "  --snap-dir DIR     where a headless run writes its snapshots (default: .)\n"
      "  --trace FILE       a headless run writes its trace to FILE as it goes\n"
      "  --clock SECONDS    calendar time at the start of a headless run (seconds since 1970)\n"
      "  --help             this text and the key map\n"
      "  --version          the version of koyomi\n"
      "Exit codes: 0 after a run, 1 when graphics cannot start or the glyph and character\n"
      "tables are missing, 2 for bad options or a bad script, 3 when the script ends while the\n"
      "program waits for input, 4 when the learner directory cannot be made ready, 5 when\n"
      "another copy of koyomi is using the learner directory.\n");
}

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

// Fills args; false with a message for the user.
bool parse(int argc, char** argv, Args& args, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    std::string value;
    bool inline_value = false;
    if (size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = opt.substr(eq + 1);
      opt.resize(eq);
      inline_value = true;
    }
    auto take = [&]() -> bool {
      if (inline_value) return true;
      if (i + 1 >= argc) {
        error = pc98::say("%s needs a value", opt);
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto flag = [&]() -> bool {
      if (inline_value) error = pc98::say("%s takes no value", opt);
      return !inline_value;
    };
    long n = 0;
    if (opt == "--help") {
      if (!flag()) return false;
      args.help = true;
    } else if (opt == "--version") {
      if (!flag()) return false;
      args.version = true;
    } else if (opt == "--headless") {
      if (!flag()) return false;
      args.headless = true;
    } else if (opt == "--pc98-digits") {
      if (!flag()) return false;
      args.sdl_options.pc98_digits = true;
    } else if (opt == "--gpu") {
      if (!flag()) return false;
      args.sdl_options.gpu = true;
    } else if (opt == "--no-mouse") {
      if (!flag()) return false;
      args.sdl_options.mouse = false;
      args.headless_options.mouse = false;
    } else if (opt == "--dir") {
      if (!take()) return false;
      if (value.empty()) {
        error = pc98::say("--dir needs a directory");
        return false;
      }
      args.start.learner_dir = value;
    } else if (opt == "--script") {
      if (!take()) return false;
      args.script = value;
      args.headless_only = true;
    } else if (opt == "--snap-dir") {
      if (!take()) return false;
      args.headless_options.snap_dir = value;
      args.headless_only = true;
    } else if (opt == "--trace") {
      if (!take()) return false;
      args.headless_options.trace_path = value;
      args.headless_only = true;
    } else if (opt == "--clock") {
      if (!take()) return false;
      if (!whole_number(value, 0, 253402300799L, n)) {  // up to the end of the year 9999
        error = pc98::say("--clock needs whole seconds since 1970, not '%s'", value);
        return false;
      }
      args.headless_options.clock = n;
      args.headless_only = true;
    } else if (opt == "--scale") {
      if (!take()) return false;
      if (!whole_number(value, 1, 16, n)) {
        error = pc98::say("--scale needs a whole number from 1 to 16, not '%s'", value);
        return false;
      }
      args.sdl_options.scale = static_cast<int>(n);
    } else {
      error = pc98::say("unknown option '%s'", argv[i]);
      return false;
    }
  }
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
    std::fprintf(stderr, "%s\n", pc98::say("script ended while the program waits for input").c_str());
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
