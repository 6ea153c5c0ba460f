// SPDX-License-Identifier: GPL-2.0-or-later
// The process entry as a user meets it: options, the headless run's exit codes and messages,
// and the start without a display.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/language.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using test_support::read_file;
using test_support::TempDir;

// The -1 stands until the command has run and its exit code is stored.
struct Result {
  int code = -1;
  std::string out, err;
};

// Runs the program in a scratch folder with the arguments (already shell-quoted) and standard
// input from /dev/null; env goes before the program, as for env(1).
Result run(const TempDir& dir, const std::string& args, const std::string& env = "") {
  // The folder names are put in single quotes, while args goes in bare so that the shell splits it
  // into separate options. The out and err files lie in the scratch folder itself and are
  // overwritten by each run, so a test may call this repeatedly with one folder.
  std::string cmd = "cd '" + dir.path() + "' && env " + env + " '" KOYOMI_BIN "' " + args +
                    " </dev/null >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
  Result r;
  r.code = test_support::shell(cmd);
  r.out = read_file(dir / "out");
  r.err = read_file(dir / "err");
  return r;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Only fragments are looked for, so the wording around them may change, but dropping an option or
// key from the help fails here.
TEST(Cli, HelpListsTheOptionsAndTheKeyMap) {
  TempDir dir;
  Result r = run(dir, "--help");
  EXPECT_EQ(r.code, 0);
  for (const char* part :
       {"usage: koyomi", "--headless", "--script FILE", "--snap-dir DIR", "--trace FILE",
        "--clock SECONDS", "--scale N", "--pc98-digits", "--gpu", "--no-mouse", "--version",
        "--dir DIR", "HOME/CLR", "HELP", "RETURN", "ten-key"})
    EXPECT_TRUE(has(r.out, part)) << part;
}

// The whole output is compared, so an extra line or a missing line end fails too.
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
  // Values are tried both after a blank and after an equals sign. The scale ends at 16, so 17 is
  // the first number refused above it; 0 is refused below it.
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
  // The script really exists, so the cases that name it fail because of their options and not
  // because of a missing file.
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

  // On Linux a folder can be opened for reading and fails only when it is read, so checking the
  // open alone would not catch this.
  r = run(dir, "--headless --script .");  // a folder
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(has(r.err, "cannot read the script")) << r.err;

  // An empty script is valid in itself, which leaves the trace path as the only fault. Code 2
  // instead of 3 shows that the run never got as far as asking for input.
  std::ofstream(dir / "empty.txt") << "";
  r = run(dir, "--headless --script empty.txt --trace no/such/folder/t.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(has(r.err, "trace file")) << r.err;
}

// Code 3 sets a script that is valid but too short apart from one that is refused with code 2. A
// clock of 0 is accepted, unlike -5 above, and the trace file exists although the run ended early.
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
  // No option is given, so the program tries to open a real window. The -u arguments make env(1)
  // drop the variables that could lead it to a display, and KOYOMI_HOME points into the scratch
  // folder.
  Result r =
      run(dir, "",
          "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER KOYOMI_HOME='" + (dir / "home") + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(has(r.err, "no display")) << r.err;
}

// The options, the key map and the errors in the user's language: Japanese under a Japanese
// locale, English otherwise.
TEST(Cli, HelpAndErrorsSpeakTheUsersLanguage) {
  struct Case {
    std::string env;
    const char* args;
    int code;
    std::vector<std::string> parts;
  };
  // The exit codes are the same in both languages; only the wording differs.
  const Case cases[] = {
      {test_support::japanese_env(),
       "--help",
       0,
       {"使い方: koyomi [オプション]", "学習フォルダ DIR",
        "終了コード:", "テンキー（年はここで入力します）", "全画面表示の切り替え"}},
      {test_support::japanese_env(),
       "--scale 99",
       2,
       {"koyomi: --scale には 1 から 16 までの整数を指定してください（'99' は使えません）",
        "使い方: koyomi"}},
      {test_support::english_env(),
       "--help",
       0,
       {"usage: koyomi [options]", "learner directory DIR",
        "Exit codes:", "the ten-key pad (years are typed on it)"}},
      {test_support::english_env(),
       "--scale 99",
       2,
       {"--scale needs a whole number from 1 to 16, not '99'"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env + " " + c.args);
    Result r = run(dir, c.args, c.env);
    EXPECT_EQ(r.code, c.code);
    // Help goes to standard output and option errors to standard error, so both are searched
    // together.
    for (const std::string& part : c.parts) EXPECT_TRUE(has(r.out + r.err, part)) << r.out << r.err;
  }
}

}  // namespace
