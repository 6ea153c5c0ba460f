// SPDX-License-Identifier: GPL-2.0-or-later
// Runs of the built program as a learner uses it: a fresh directory with the shipped chronology,
// a key script on the headless host with a fixed clock, and what the run left behind (exit
// code, files, snapshots, trace).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pc98/sjis.h"
#include "support/files.h"
#include "support/png.h"
#include "support/temp_dir.h"

namespace learner {

using test_support::Png;

constexpr long kClock = 1700000000;  // 2023-11-14, the calendar time of every run

inline std::string shipped_data() {
  return std::string(KOYOMI_BINARY_DIR) + "/share/koyomi/jnenpyo.dat";
}

using test_support::crlf;
using test_support::read_file;

inline std::string lines_of(int n, const std::string& line) {
  return crlf(std::vector<std::string>(static_cast<size_t>(n), line));
}

// What the tests need to know of the shipped chronology: per item its era, level, year, event
// and the answer of its word-group question (texts in UTF-8).
struct Chronology {
  int eras = 0;
  std::vector<int> era, level;
  std::vector<std::string> year, event, answer;
  int count(int max_level, const std::vector<bool>& eras_on) const {
    int n = 0;
    for (size_t i = 0; i < era.size(); ++i)
      if (level[i] <= max_level && eras_on[static_cast<size_t>(era[i])]) ++n;
    return n;
  }
};

inline const Chronology& chronology() {
  static const Chronology c = [] {
    Chronology out;
    std::istringstream in(read_file(shipped_data()));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    if (lines.size() < 17) return out;
    std::istringstream head(lines[2]);
    head >> out.eras;
    for (size_t i = 17; i + 3 < lines.size() + 0 && out.era.size() < 257; i += 4) {
      std::istringstream code(lines[i]), when(lines[i + 1]), ask(lines[i + 2]);
      int e = 0, l = 0;
      std::string y, what, question, answer;
      code >> e >> l;
      when >> y >> what;
      ask >> question >> answer;
      out.era.push_back(e);
      out.level.push_back(l);
      out.year.push_back(y);
      out.event.push_back(pc98::to_utf8(what));
      out.answer.push_back(pc98::to_utf8(answer));
    }
    return out;
  }();
  return c;
}

// The menu palette as the picture shows it: index -> RGB (levels times 17).
inline int menu_index(const Png& png, int x, int y) {
  static const int levels[16][3] = {
      {5, 5, 5},   {0, 0, 1},  {1, 9, 1},  {4, 14, 5}, {12, 12, 14}, {4, 5, 9},
      {10, 8, 10}, {12, 8, 7}, {6, 6, 8},  {1, 3, 7},  {13, 9, 5},   {10, 3, 2},
      {13, 5, 4},  {2, 3, 3},  {10, 5, 4}, {5, 5, 6},
  };
  const uint8_t* p = png.at(static_cast<unsigned>(x), static_cast<unsigned>(y));
  for (int i = 0; i < 16; ++i)
    if (p[0] == levels[i][0] * 17 && p[1] == levels[i][1] * 17 && p[2] == levels[i][2] * 17)
      return i;
  return -1;
}

// One graphics text of the trace.
struct Text {
  int page = 0, x = 0, y = 0, colour = 0, font = 0;
  std::string s;
};

// The top-menu command i: the cursor starts on 進行 at every command.
inline std::string command(int i) {
  std::string keys = "key";
  for (int k = 0; k < i; ++k) keys += " DOWN";
  return keys + " RETURN\n";
}

// A year typed on the ten-key pad and sent.
inline std::string year_keys(const std::string& year) {
  std::string keys = "key";
  for (char c : year) keys += std::string(" KP") + c;
  return keys + " RETURN\n";
}

class Session {
 public:
  explicit Session(bool with_data = true) {
    if (with_data) {
      EXPECT_TRUE(std::filesystem::exists(shipped_data()))
          << "no shipped chronology at " << shipped_data();
      std::filesystem::copy_file(shipped_data(), path("jnenpyo.dat"));
    }
    std::filesystem::create_directory(path("snaps"));
  }

  std::string path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return read_file(path(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  // The program on the headless host from the script; the exit code.
  int run(const std::string& script, const std::vector<std::string>& more_options = {}) {
    write("script.txt", script);
    std::vector<std::string> args = {
        KOYOMI_BIN, "--headless", "--script",  "script.txt", "--snap-dir",
        "snaps",    "--trace",    "trace.txt", "--clock",    std::to_string(kClock)};
    args.insert(args.end(), more_options.begin(), more_options.end());
    code = spawn(args, false, nullptr);
    parse_trace();
    return code;
  }

  // The program with a window asked for, where there is no display; input: the bytes on
  // standard input, or nullptr for none at all.
  int run_without_display(const char* input) {
    code = spawn({KOYOMI_BIN}, true, input);
    return code;
  }

  Png snap(const std::string& name) const {
    Png p = test_support::read_png(path("snaps/" + name + ".png"));
    EXPECT_TRUE(p.ok) << "no snapshot " << name;
    return p;
  }
  std::string screen(const std::string& name) const { return read("snaps/" + name + ".txt"); }
  std::string out() const { return read("stdout.txt"); }
  std::string err() const { return read("stderr.txt"); }

  // Trace lines and the graphics texts among them, in the order they were drawn.
  std::vector<std::string> trace;
  std::vector<Text> texts;

  // Index of the first trace line holding s from start on, or -1.
  int find(const std::string& s, int start = 0) const {
    for (size_t i = static_cast<size_t>(start); i < trace.size(); ++i)
      if (trace[i].find(s) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  int texts_at(int x, int y, const std::string& s = "") const {
    int n = 0;
    for (const Text& t : texts)
      if (t.x == x && t.y == y && (s.empty() || t.s == s)) ++n;
    return n;
  }
  // The rows of a choice as last written in colour 4 on the question page: column x, from y0
  // every 20 pixels.
  std::vector<std::string> rows(int x, int y0, int n) const {
    std::vector<std::string> out(static_cast<size_t>(n));
    for (const Text& t : texts)
      if (t.page == 1 && t.x == x && t.colour == 4 && t.y >= y0 && (t.y - y0) % 20 == 0 &&
          (t.y - y0) / 20 < n)
        out[static_cast<size_t>((t.y - y0) / 20)] = t.s;
    return out;
  }
  // The texts drawn at (x, y) in colour, in order.
  std::vector<std::string> shown_at(int x, int y, int colour) const {
    std::vector<std::string> out;
    for (const Text& t : texts)
      if (t.x == x && t.y == y && t.colour == colour) out.push_back(t.s);
    return out;
  }

  int code = -1;
  // Variables set for the program, and how long it may run: then it is killed, and the code is
  // kTimedOut.
  std::vector<std::pair<std::string, std::string>> env;
  int time_limit_s = 120;
  static constexpr int kTimedOut = 124;

 private:
  int spawn(const std::vector<std::string>& args, bool no_display, const char* input) {
    std::string stdin_path = path("stdin.bin");
    if (input) write("stdin.bin", input);
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      if (input) {
        int fd = open(stdin_path.c_str(), O_RDONLY);
        dup2(fd, 0);
        close(fd);
      } else if (no_display) {
        close(0);
      } else {
        int fd = open("/dev/null", O_RDONLY);
        dup2(fd, 0);
        close(fd);
      }
      int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      close(out);
      close(err);
      if (no_display) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
      }
      // A window run keeps its learner directory here, never in the real home.
      setenv("KOYOMI_HOME", path("home").c_str(), 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    for (int waited_ms = 0;; waited_ms += 10) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0) return -1;
      if (waited_ms >= time_limit_s * 1000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return kTimedOut;
      }
      usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void parse_trace() {
    trace.clear();
    texts.clear();
    std::istringstream in(read("trace.txt"));
    for (std::string l; std::getline(in, l);) {
      trace.push_back(l);
      if (l.rfind("text ", 0) != 0) continue;
      Text t;
      std::istringstream f(l.substr(5));
      f >> t.page >> t.x >> t.y >> t.colour >> t.font;
      size_t q = l.find('"');
      if (q != std::string::npos && l.size() >= q + 2) {
        std::string s = l.substr(q + 1, l.size() - q - 2);
        for (size_t i = 0; i < s.size(); ++i) {
          if (s[i] == '\\' && i + 1 < s.size()) ++i;
          t.s += s[i];
        }
      }
      texts.push_back(t);
    }
  }

  test_support::TempDir scratch_;
  std::filesystem::path dir_ = scratch_.path();
};

}  // namespace learner
