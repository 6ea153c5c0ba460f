// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's entry: the learner directory in the browser's storage, the web host, the program.
// The page (web/koyomi.js) passes its address's settings as arguments:
//   --script FILE --clock SECONDS   a key script on a virtual clock (the page's test mode)
//   --then-live                     after the script, the page's own input (tests of the page)
//   --pc98-digits                   the main-row digits give their own codes, not the ten-key pad
//   --no-mouse                      run as if no mouse were there
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/koyomi_main.h"
#include "pc98/cp932.h"
#include "pc98/font.h"
#include "pc98/fs.h"
#include "pc98/machine.h"
#include "pc98/shared_files.h"
#include "pc98/web/web_host.h"

namespace {

constexpr const char* kLearnerDir = "/koyomi";
// The run-time files, packed with the site and unpacked here before the program starts.
constexpr const char* kSharedDir = "/share/koyomi";
constexpr mode_t kFileMask = 022;

// The learner directory lives in IndexedDB; it is loaded before the program starts. Every file
// the program writes is synced to IndexedDB before the program goes on: the atomic replacement
// syncs the file and its directory, and an fsync of a file in IndexedDB's file system waits for
// the store.
// The body is JavaScript, whose => the formatter would split.
// clang-format off
EM_ASYNC_JS(int, js_load_learner_dir, (const char* dir), {
  const path = UTF8ToString(dir);
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  // A browser that refuses the storage may throw instead of failing the call.
  try {
    return await new Promise((resolve) => FS.syncfs(true, (err) => resolve(err ? 1 : 0)));
  } catch (e) {
    return 1;
  }
});
// clang-format on
// The end of the program frees the learner's files for another tab (web/lock.js).
EM_JS(void, js_finished, (const char* how), {
  if (window.koyomiLock) koyomiLock.ended();
  koyomi.finished(UTF8ToString(how));
});
EM_JS(void, js_stopped_for_another_tab, (), { koyomiLock.stopped(); });
EM_JS(void, js_status, (const char* text),
      { document.getElementById('status').textContent = UTF8ToString(text); });
EM_JS(void, js_storage_refused, (), { koyomi.storageRefused(); });

struct Args {
  pc98::WebHost::Options options;
  std::string script;
};

bool parse(int argc, char** argv, Args& args, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = opt + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (opt == "--script") {
      if (!value(args.script)) return false;
    } else if (opt == "--clock") {
      if (!value(v)) return false;
      char* end = nullptr;
      errno = 0;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || errno || *end || n < 0) {
        error = "clock needs whole seconds since 1970, not '" + v + "'";
        return false;
      }
      args.options.clock = n;
    } else if (opt == "--then-live") {
      args.options.then_live = true;
    } else if (opt == "--pc98-digits") {
      args.options.pc98_digits = true;
    } else if (opt == "--no-mouse") {
      args.options.mouse = false;
    } else {
      error = "unknown setting '" + opt + "'";
      return false;
    }
  }
  return true;
}

// The page has written the script there before the program starts.
std::unique_ptr<pc98::KeyScript> read_script(const std::string& path) {
  std::string text;
  pc98::fs::read_file(path, text);
  return std::make_unique<pc98::KeyScript>(text);
}

pc98::WebHost* g_host = nullptr;

}  // namespace

// For the page's tests: the text screen as shown (valid until the next call), and the code of
// the last key the page gave (-1 for none).
extern "C" EMSCRIPTEN_KEEPALIVE const char* koyomi_screen_text() {
  static std::string text;
  text = pc98::screen_text();
  return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE int koyomi_last_key() { return g_host ? g_host->last_key() : -1; }

int main(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse(argc, argv, args, error)) {
    js_status(("koyomi: " + error).c_str());
    return 2;
  }
  std::unique_ptr<pc98::KeyScript> script;
  if (!args.script.empty()) {
    try {
      script = read_script(args.script);
    } catch (const pc98::KeyScript::Error& e) {
      js_status(("script:" + std::to_string(e.line) + ": " + e.message).c_str());
      return 2;
    }
  }
  pc98::shared_files::set_dir(kSharedDir);
  if (!pc98::cp932::load(error) || !pc98::font::load(error)) {
    js_status(("koyomi: " + error).c_str());
    return 1;
  }
  if (js_load_learner_dir(kLearnerDir) != 0) js_storage_refused();
  // The C library's own mask would leave written files unreadable.
  umask(kFileMask);

  pc98::WebHost host(args.options, std::move(script));
  g_host = &host;
  pc98::boot(&host);
  KoyomiStart start;
  start.learner_dir = kLearnerDir;  // readied as a desktop learner directory is
  start.settings_at_once = true;    // a tab is closed without 終了
  int code = 0;
  try {
    code = koyomi_main(start);
  } catch (const pc98::WebHost::ScriptEnded&) {
    host.show_now();
    js_finished("script");
    return 0;
  } catch (const pc98::WebHost::TakenOver&) {
    js_stopped_for_another_tab();
    return 0;
  }
  js_finished("ended");
  return code;
}
