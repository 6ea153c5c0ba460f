// The process entry as a user meets it: options, the headless run's exit codes and messages,
// and the start without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "support/files.h"



namespace {

using test_support::TempDir;
using test_support::read_file;

struct Result {
  int code = -1;
  std::string out, err;
};

// Runs the program in a scratch folder with the arguments (already shell-quoted) and standard
// input from /dev/null; env goes before the program, as for env(1).
Result run(const TempDir& dir, const std::string& args, const std::string& env = "") {
  std::string cmd = "cd '" + dir.path() + "' && env " + env + " '" KOYOMI_BIN "' " + args +
                    " </dev/null >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
  int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(dir / "out");
  r.err = read_file(dir / "err");
  return r;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Cli, HelpListsTheOptionsAndTheKeyMap) {
  TempDir dir;
  Result r = run(dir, "--help");
  EXPECT_EQ(r.code, 0);
  for (const char* part : {"usage: koyomi", "--headless", "--script FILE", "--snap-dir DIR",
                           "--trace FILE", "--clock SECONDS", "--scale N", "--keypad-digits",
                           "--no-mouse", "--version", "--dir DIR", "HOME/CLR", "HELP", "RETURN", "ten-key"})
    EXPECT_TRUE(has(r.out, part)) << part;
}

TEST(Cli, VersionIsTheProjectsOwn) {
  TempDir dir;
  Result r = run(dir, "--version");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "koyomi " KOYOMI_VERSION "\n");
}

TEST(Cli, BadOptionsGiveTheUsageAndCode2) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"extra", "unknown option 'extra'"},
      {"--scale", "--scale needs a value"},
      {"--scale 0", "--scale needs a whole number"},
      {"--scale 2x", "--scale needs a whole number"},
      {"--scale=17", "--scale needs a whole number"},
      {"--clock -5", "--clock needs whole seconds"},
      {"--headless", "--headless needs --script"},
      {"--script s.txt", "need --headless"},
      {"--headless --script s.txt --trace", "--trace needs a value"},
      {"--help=yes", "--help takes no value"},
      {"--version=2", "--version takes no value"},
      {"--dir", "--dir needs a value"},
      {"--dir=", "--dir needs a directory"},
  };
  TempDir dir;
  std::ofstream(dir / "s.txt") << "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = run(dir, c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(has(r.err, c.message)) << r.err;
    EXPECT_TRUE(has(r.err, "usage: koyomi")) << r.err;
  }
}

TEST(Cli, ScriptProblemsGiveCode2WithThePlace) {
  TempDir dir;
  std::ofstream(dir / "bad.txt") << "# keys\nkey RETURN\nkey NOPE\n";
  Result r = run(dir, "--headless --script bad.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(has(r.err, "bad.txt:3: unknown key name 'NOPE'")) << r.err;

  r = run(dir, "--headless --script missing.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(has(r.err, "cannot read the script missing.txt")) << r.err;

  r = run(dir, "--headless --script .");  // a folder
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(has(r.err, "cannot read the script")) << r.err;

  std::ofstream(dir / "empty.txt") << "";
  r = run(dir, "--headless --script empty.txt --trace no/such/folder/t.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(has(r.err, "trace file")) << r.err;
}

TEST(Cli, AScriptThatRunsDryEndsWithCode3) {
  TempDir dir;
  std::ofstream(dir / "empty.txt") << "# nothing to type\n";
  Result r = run(dir, "--headless --script empty.txt --clock 0 --trace t.txt");
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(has(r.err, "script ended while the program waits for input\n")) << r.err;
  EXPECT_TRUE(std::ifstream(dir / "t.txt").good());
}

TEST(Cli, WithoutADisplayGraphicsFailAndTheRunEndsWithCode1) {
  TempDir dir;
  Result r = run(dir, "", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER KOYOMI_HOME='" + (dir / "home") + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(has(r.err, "no display")) << r.err;
}

}  // namespace
