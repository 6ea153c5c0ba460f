// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the data and application tests: a fresh working directory per test, small data
// files built from a few lines, and typed input for the program.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/format_limits.h"
#include "pc98/bgi.h"
#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"
#include "support/fake_host.h"
#include "support/files.h"
#include "support/machine.h"
#include "support/temp_dir.h"

namespace kt {

// Every file of the program is in the current directory: each test gets its own.
struct TempDir : test_support::TempDir {
  TempDir() : test_support::TempDir(true) {}
};

using test_support::crlf;
using test_support::exists;
using test_support::read_file;
using test_support::write_file;

inline std::string sj(const char* utf8) { return pc98::to_sjis(utf8); }

struct Item {
  int era = 0, level = 0;
  std::string year, jiken, itimon, answer, gogun;
};

// Item i with texts that name it: year 1000 + i, event Ei, question Qi, answer Ai.
inline Item item(int i, int era = 0, int level = 0) {
  std::string n = std::to_string(i);
  return {era,
          level,
          std::to_string(1000 + i),
          "E" + n,
          "Q" + n,
          "A" + n,
          "W" + n + "a W" + n + "b W" + n + "c W" + n + "d"};
}

inline std::vector<Item> items(int n, int eras = 1) {
  std::vector<Item> out;
  for (int i = 0; i < n; ++i) out.push_back(item(i, i % eras));
  return out;
}

inline std::vector<std::string> record_lines(const std::vector<Item>& its) {
  std::vector<std::string> out;
  for (const auto& it : its) {
    out.push_back(std::to_string(it.era) + " " + std::to_string(it.level));
    out.push_back(it.year + " " + it.jiken);
    out.push_back(it.itimon + " " + it.answer);
    out.push_back(it.gogun);
  }
  return out;
}

// A header of the full length: each era list on line 3, the level count on line 4 and the
// level names on its last line.
inline std::vector<std::string> header(int eras, int levels) {
  std::vector<std::string> h = {"title", "comment"};
  std::string line = std::to_string(eras);
  for (int i = 0; i < eras; ++i) line += " J" + std::to_string(i);
  h.push_back(line);
  h.push_back(std::to_string(levels));
  while (h.size() < HEADER_LINES - 1) h.push_back("");
  line.clear();
  for (int i = 0; i < levels; ++i) line += (i ? " L" : "L") + std::to_string(i);
  h.push_back(line);
  return h;
}

inline std::string data_file(const std::vector<Item>& its, int eras = 1, int levels = 3) {
  std::vector<std::string> lines = header(eras, levels);
  for (auto& l : record_lines(its)) lines.push_back(l);
  return crlf(lines);
}

// Input for the program, one step at each wait for input; a wait with no step left ends the
// run as a quit request would, so a test never hangs.
class Typist {
 public:
  explicit Typist(test_support::FakeHost& host) {
    host.feed = [this] {
      ++waits;
      if (steps_.empty()) {
        starved = true;
        pc98::request_quit();
        return;
      }
      auto step = steps_.front();
      steps_.pop_front();
      step();
    };
  }
  Typist& key(uint8_t code, uint8_t ch = 0) {
    steps_.push_back([=] { pc98::input().key(code, ch); });
    return *this;
  }
  Typist& line(const std::string& utf8) {
    steps_.push_back([=] {
      pc98::input().text(utf8);
      pc98::input().key(pc98::K_RETURN, '\r');
    });
    return *this;
  }
  Typist& quit() {
    steps_.push_back([] { pc98::request_quit(); });
    return *this;
  }
  Typist& then(std::function<void()> f) {
    steps_.push_back(std::move(f));
    return *this;
  }
  bool done() const { return steps_.empty(); }

  int waits = 0;
  bool starved = false;

 private:
  std::deque<std::function<void()>> steps_;
};

// The booted machine in a fresh directory.
class Machine : public test_support::Machine {
 protected:
  TempDir dir;
};

}  // namespace kt
