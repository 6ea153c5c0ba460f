// SPDX-License-Identifier: GPL-2.0-or-later
// The floors of the source tree, read from the includes: the machine reaches nothing above it,
// a host nothing of another host or of the program, the program no host and no operating-system
// header, and the process entry only the program's entry header. The class server is a floor of
// its own: the machine, the program's data readers and koyomi-dat's checker, nothing more, and
// nothing reaches it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/params.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(KOYOMI_SOURCE_DIR) / "src";

// A file's includes: quoted ones resolved to paths under src/, angled ones kept by name.
struct Includes {
  std::vector<std::string> local;  // relative to src/; "?name" when no file is there
  std::vector<std::string> system;
};

Includes includes_of(const std::string& rel) {
  static const std::regex kLine(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
  Includes out;
  std::ifstream in(kSrc / rel);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, kLine)) continue;
    std::string name = m[2];
    if (m[1] == "<") {
      out.system.push_back(name);
      continue;
    }
    fs::path beside = fs::path(rel).parent_path() / name;
    if (fs::exists(kSrc / beside))
      out.local.push_back(beside.lexically_normal().generic_string());
    else if (fs::exists(kSrc / name))
      out.local.push_back(fs::path(name).lexically_normal().generic_string());
    else
      out.local.push_back("?" + name);
  }
  return out;
}

// Everything a file reaches through its includes, each with the file that includes it.
struct Reach {
  std::map<std::string, std::string> local;   // header -> includer
  std::map<std::string, std::string> system;  // header -> includer
};

Reach reach_of(const std::string& start) {
  Reach r;
  std::vector<std::string> todo{start};
  std::set<std::string> seen{start};
  while (!todo.empty()) {
    std::string file = todo.back();
    todo.pop_back();
    Includes inc = includes_of(file);
    for (const std::string& s : inc.system) r.system.emplace(s, file);
    for (const std::string& l : inc.local) {
      r.local.emplace(l, file);
      if (l[0] != '?' && seen.insert(l).second) todo.push_back(l);
    }
  }
  return r;
}

bool under(const std::string& path, const std::string& folder) {
  return path.rfind(folder, 0) == 0;
}

// The floor of a file under src/.
std::string floor_of(const std::string& rel) {
  for (const char* p : {"ui/", "data/", "question/", "app/"})
    if (under(rel, p)) return "program";
  if (under(rel, "pc98/boot/")) return "entry";
  if (under(rel, "report/")) return "report";
  if (under(rel, "server/")) return "server";
  fs::path dir = fs::path(rel).parent_path();
  if (dir == "pc98") return "machine";
  if (under(rel, "pc98/")) return "host " + dir.filename().string();
  return "other";
}

constexpr const char* kEntryHeader = "app/koyomi_main.h";
constexpr const char* kCheckerHeader = "?koyomi-dat/chronology.h";  // tools/, beside src/

// Why a file of floor `from` may not reach the local header `to`; empty when it may.
std::string local_fault(const std::string& from, const std::string& to) {
  if (from == "server" && to == kCheckerHeader) return "";
  if (to[0] == '?') return "an include that names no file under src/";
  std::string floor = floor_of(to);
  if (from == "server" && under(to, "data/")) return "";
  // The server makes the class report with it.
  if (from == "server" && floor == "report") return "";
  if (from == "entry") {
    if (floor == "server") return "a header of the server";
    return floor == "program" && to != kEntryHeader ? "a program header" : "";
  }
  // The report reads the program's files with the program's readers, and draws nothing.
  if (from == "report" && floor == "program") return under(to, "data/") ? "" : "a program header";
  if (floor == from || floor == "machine") {
    if (from == "program" && (to == "pc98/host.h" || to == "pc98/input.h"))
      return "the host interface";
    return "";
  }
  return "a header of the " + floor;
}

bool is_posix(const std::string& h) {
  static const std::set<std::string> kNames = {"unistd.h",  "fcntl.h",  "dirent.h", "poll.h",
                                               "termios.h", "signal.h", "spawn.h"};
  return kNames.count(h) > 0 || under(h, "sys/");
}

// The standard headers that reach the operating system's files, environment and clock, which the
// program gets from the machine instead; for each, what to include in its place.
std::string machine_header_for(const std::string& h) {
  static const std::map<std::string, std::string> kInstead = {
      {"filesystem", "pc98/fs.h"},
      {"fstream", "pc98/fs.h"},
      {"cstdio", "pc98/fs.h (files) or pc98/say.h (messages)"},
      {"unistd.h", "pc98/fs.h"},
      {"ctime", "pc98/bios.h (time_seconds) or pc98/env.h (local_stamp)"},
      {"cstdlib",
       "pc98/env.h (environment variables), a std::vector (memory) or <charconv> (numbers)"},
  };
  auto it = kInstead.find(h);
  return it == kInstead.end() ? std::string() : it->second;
}

// Why a file of floor `from` may not reach the system header `h`; empty when it may.
std::string system_fault(const std::string& from, const std::string& h) {
  if (under(h, "SDL") && from != "host sdl" && from != "entry") return "SDL";
  if (under(h, "emscripten") && from != "host web" && from != "entry") return "emscripten";
  if (h == "png.h" && from != "host headless") return "libpng";
  // The machine and the program say their messages in English; the entry translates them.
  if (h == "libintl.h" && from != "entry") return "gettext";
  if (from == "program" && is_posix(h)) return "an operating-system header";
  return "";
}

// Why a file of the program itself (not a machine header it reaches) may not include `h`.
std::string program_include_fault(const std::string& h) {
  std::string instead = machine_header_for(h);
  return instead.empty() ? ""
                         : "the program has it from the machine: include " + instead + " instead";
}

struct Floor {
  const char* name;   // as floor_of gives it
  const char* label;  // for the test's name
};

void PrintTo(const Floor& f, std::ostream* os) { *os << f.label; }

std::vector<std::string> files_of(const std::string& floor) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
    std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::string rel = fs::relative(e.path(), kSrc).generic_string();
    if (floor_of(rel) == floor) out.push_back(rel);
  }
  return out;
}

class Layers : public ::testing::TestWithParam<Floor> {};

TEST_P(Layers, EachFileReachesOnlyWhatItsFloorMay) {
  std::vector<std::string> files = files_of(GetParam().name);
  ASSERT_FALSE(files.empty()) << "no source file of the " << GetParam().name;
  for (const std::string& file : files) {
    Reach r = reach_of(file);
    for (const auto& [header, by] : r.local) {
      std::string fault = local_fault(GetParam().name, header);
      EXPECT_TRUE(fault.empty()) << file << " reaches " << header << " (" << fault
                                 << "), included by " << by;
    }
    for (const auto& [header, by] : r.system) {
      std::string fault = system_fault(GetParam().name, header);
      if (fault.empty() && floor_of(by) == "program") fault = program_include_fault(header);
      EXPECT_TRUE(fault.empty()) << file << " reaches <" << header << "> (" << fault
                                 << "), included by " << by;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Floors, Layers,
    ::testing::Values(Floor{"machine", "Machine"}, Floor{"host headless", "HeadlessHost"},
                      Floor{"host sdl", "SdlHost"}, Floor{"host web", "WebHost"},
                      Floor{"program", "Program"}, Floor{"entry", "ProcessEntry"},
                      Floor{"report", "Report"}, Floor{"server", "ClassServer"}),
    test_support::CaseName());

TEST(Layers, EveryFolderOfTheSourceHasAFloor) {
  for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
    if (!e.is_regular_file()) continue;
    EXPECT_NE(floor_of(fs::relative(e.path(), kSrc).generic_string()), "other") << e.path();
  }
}

// The rules themselves, so that the sweep above cannot pass by seeing nothing wrong.
TEST(Layers, TheRulesCatchAWrongInclude) {
  EXPECT_NE(local_fault("machine", "app/np_main.h"), "");
  EXPECT_NE(local_fault("machine", "pc98/sdl/sdl_host.h"), "");
  EXPECT_NE(local_fault("host sdl", "pc98/headless/headless.h"), "");
  EXPECT_NE(local_fault("host web", "pc98/sdl/sdl_host.h"), "");
  EXPECT_NE(local_fault("program", "pc98/headless/headless.h"), "");
  EXPECT_NE(local_fault("entry", "app/np_main.h"), "");
  EXPECT_EQ(local_fault("entry", kEntryHeader), "");
  EXPECT_NE(local_fault("program", "server/api.h"), "");
  EXPECT_NE(local_fault("entry", "server/api.h"), "");
  EXPECT_NE(local_fault("server", "ui/kgi.h"), "");
  EXPECT_NE(local_fault("server", "pc98/sdl/sdl_host.h"), "");
  EXPECT_EQ(local_fault("server", "data/safe_file.h"), "");
  EXPECT_EQ(local_fault("program", "pc98/bgi.h"), "");
  EXPECT_NE(system_fault("program", "SDL.h"), "");
  EXPECT_NE(system_fault("machine", "emscripten.h"), "");
  EXPECT_NE(system_fault("program", "unistd.h"), "");
  EXPECT_NE(system_fault("machine", "png.h"), "");
  EXPECT_NE(system_fault("program", "libintl.h"), "");
  EXPECT_EQ(system_fault("machine", "unistd.h"), "");
  EXPECT_NE(program_include_fault("fstream").find("include pc98/fs.h instead"), std::string::npos);
  EXPECT_NE(program_include_fault("cstdlib").find("pc98/env.h"), std::string::npos);
  EXPECT_EQ(program_include_fault("cstring"), "");
  EXPECT_EQ(local_fault("report", "data/score_class.h"), "");
  EXPECT_NE(local_fault("report", "ui/kgi.h"), "");
  EXPECT_NE(local_fault("program", "report/report.h"), "");
}

}  // namespace
