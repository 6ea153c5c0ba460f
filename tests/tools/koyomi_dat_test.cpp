// SPDX-License-Identifier: GPL-2.0-or-later
// koyomi-dat run as a subprocess on small files in a temporary directory, and the shipped
// chronology.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pc98/fs.h"
#include "pc98/sjis.h"
#include "support/files.h"
#include "support/language.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using test_support::crlf;
using test_support::read_file;
using test_support::write_file;

std::string sj(const char* utf8) { return pc98::to_sjis(utf8); }

struct Result {
  int code = -1;
  std::string out;  // stdout and stderr together
};

class Tool : public ::testing::Test {
 protected:
  fs::path path(const std::string& name) const { return dir_ / name; }

  // Runs the tool once for each argument list, all at the same time, each with its output in
  // a file of its own; env goes before the tool, as for env(1).
  std::vector<Result> run_all(const std::vector<std::string>& args,
                              const std::string& env = "") const {
    std::vector<pid_t> pids;
    for (size_t i = 0; i < args.size(); ++i) {
      std::string cmd = "env " + env + " '" + KOYOMI_DAT_BIN + "' " + args[i] + " > '" +
                        path("out" + std::to_string(i)).string() + "' 2>&1";
      const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
      pid_t pid = -1;
      if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        pid = -1;
      pids.push_back(pid);
    }
    std::vector<Result> results(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      int status = 0;
      if (pids[i] > 0 && waitpid(pids[i], &status, 0) == pids[i] && WIFEXITED(status))
        results[i].code = WEXITSTATUS(status);
      results[i].out = read_file(path("out" + std::to_string(i)));
    }
    return results;
  }

  Result run(const std::string& args) const { return run_all({args})[0]; }

  Result check(const std::string& bytes) const {
    write_file(path("t.dat"), bytes);
    return run("check '" + path("t.dat").string() + "'");
  }

  test_support::TempDir dir_;
};

// A valid file of 257 items: ten eras one to a line (count on line 3, names on 4 to 13), the
// level count on line 14 and three level names on 15 to 17. Item i stands on lines 18 + 4i to
// 21 + 4i.
std::vector<std::string> valid_lines() {
  std::vector<std::string> l = {"test chronology", sj("テスト用の年表"), "10"};
  for (int e = 0; e < 10; ++e) l.push_back(sj("時代") + std::to_string(e));
  l.push_back("3");
  l.push_back(sj("最重要"));
  l.push_back(sj("重要"));
  l.push_back(sj("標準"));
  for (int i = 0; i < 257; ++i) {
    int level = i < 83 ? 0 : i < 190 ? 1 : 2;
    std::string n = std::to_string(i);
    l.push_back(std::to_string(i * 10 / 257) + " " + std::to_string(level));
    l.push_back(std::to_string(100 + i) + " " + sj("出来事") + n);
    l.push_back(sj("問") + n + sj("の答えは何か。") + " A" + n);
    l.push_back("W" + n + "a W" + n + "b W" + n + "c W" + n + "d");
  }
  return l;
}

constexpr int item_line(int item, int k) { return 18 + 4 * item + k; }  // k = 0 to 3

// Item i gets the id i + 1 after its codes.
void with_ids(std::vector<std::string>& l) {
  for (int i = 0; i < 257; ++i) l[item_line(i, 0) - 1] += " id=" + std::to_string(i + 1);
}

// Fault lines of a check run: "FILE:LINE: message", notes left out.
std::vector<std::string> faults(const Result& r, const std::string& file) {
  std::vector<std::string> out;
  std::istringstream in(r.out);
  std::string line;
  const std::regex fault("^" +
                         std::regex_replace(file, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                         R"(:\d+: (?!note: ).*)");
  while (std::getline(in, line))
    if (std::regex_match(line, fault)) out.push_back(line);
  return out;
}

TEST_F(Tool, ValidFixturePasses) {
  Result r = check(crlf(valid_lines()));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(faults(r, path("t.dat").string()).empty()) << r.out;
  EXPECT_NE(r.out.find("257 items, 10 eras, 3 levels"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("era 9 時代9: 25 (332-356)"), std::string::npos) << r.out;
}

struct BrokenCase {
  const char* name;
  std::function<void(std::vector<std::string>&)> mutate;
  int line;
  std::string message;  // part of the one fault expected at that line
};

const BrokenCase kBroken[] = {
    {"header of 16 lines, two era names on one line",
     [](auto& l) {
       l[3] += " " + l[4];
       l.erase(l.begin() + 4);
     },
     16, "the header ends on line 16"},
    {"header of 16 lines, one title line", [](auto& l) { l.erase(l.begin() + 1); }, 3,
     "the era count is read from line 3"},
    {"header of 18 lines", [](auto& l) { l.insert(l.begin() + 13, ""); }, 18,
     "the header ends on line 18"},
    {"level count on the line of the last era name",
     [](auto& l) {
       l[12] += " " + l[13];  // the last era name and the level count
       l.erase(l.begin() + 13);
       l.insert(l.begin() + 13, "");
     },
     15, "level count"},
    {"twelve eras",
     [](auto& l) {
       l[2] = "12 " + l[3];
       l[3] = sj("時代Ａ");
       l[4] = sj("時代Ｂ") + " " + l[4];
     },
     3, "12 eras; 1 to 11"},
    {"era name of 9 bytes", [](auto& l) { l[5] = sj("安土桃山") + "X"; }, 6, "era name"},
    {"word group of three words", [](auto& l) { l[item_line(10, 3) - 1] = "Wa Wb Wc"; },
     item_line(10, 3), "word group of 3 words"},
    {"word group of five words", [](auto& l) { l[item_line(10, 3) - 1] += " We"; },
     item_line(10, 3), "word group of 5 words"},
    {"over-long event",
     [](auto& l) { l[item_line(5, 1) - 1] = "105 " + sj("一二三四五六七八九十一二三四五六七"); },
     item_line(5, 1), "is 34 bytes; at most 32"},
    {"event missing", [](auto& l) { l[item_line(5, 1) - 1] = "105"; }, item_line(5, 1),
     "event missing"},
    {"space inside the event",
     [](auto& l) { l[item_line(5, 1) - 1] = "105 " + sj("大化の") + " " + sj("改新"); },
     item_line(5, 1), "half-width space inside the event"},
    {"space inside the question",
     [](auto& l) { l[item_line(7, 2) - 1] = sj("問") + " 7" + sj("の答えは何か。") + " A7"; },
     item_line(7, 2), "half-width space inside the question"},
    {"question of 100 bytes",
     [](auto& l) {
       std::string q = "qq";  // and 49 full-width characters: 100 bytes
       for (int i = 0; i < 49; ++i) q += sj("問");
       l[item_line(7, 2) - 1] = q + " A7";
     },
     item_line(7, 2), "question is 51 characters, 100 bytes; at most 99 bytes (49 full-width"},
    {"answer of 33 bytes", [](auto& l) { l[item_line(7, 2) - 1] = "Q7 " + std::string(33, 'a'); },
     item_line(7, 2), "is 33 bytes; at most 32"},
    {"line of 132 bytes",
     [](auto& l) { l[item_line(7, 2) - 1] = std::string(99, 'q') + " " + std::string(32, 'a'); },
     item_line(7, 2), "line is 132 bytes; at most 126"},
    {"word group line of 123 bytes",
     [](auto& l) {
       l[item_line(8, 3) - 1] = std::string(30, 'a') + " " + std::string(30, 'b') + " " +
                                std::string(30, 'c') + " " + std::string(30, 'd');
     },
     item_line(8, 3), "word group line is 123 bytes; at most 119"},
    {"wrong answer of 33 bytes",
     [](auto& l) { l[item_line(8, 3) - 1] = std::string(33, 'a') + " Wb Wc Wd"; }, item_line(8, 3),
     "is 33 bytes; at most 32"},
    {"wrong answer that is the answer", [](auto& l) { l[item_line(9, 3) - 1] = "W1 A9 W3 W4"; },
     item_line(9, 3), "is the right answer"},
    {"wrong answer twice", [](auto& l) { l[item_line(9, 3) - 1] = "W1 W2 W1 W4"; }, item_line(9, 3),
     "stands twice"},
    {"event of an earlier item again",
     [](auto& l) { l[item_line(12, 1) - 1] = "112 " + sj("出来事") + "3"; }, item_line(12, 1),
     "stands twice (line 31)"},
    {"non-Shift-JIS byte", [](auto& l) { l[item_line(3, 1) - 1] = "103 " + sj("出来") + "\xFF"; },
     item_line(3, 1), "byte 0xFF is not Shift-JIS"},
    {"lead byte without trail byte", [](auto& l) { l[item_line(3, 1) - 1] = "103 ABC\x88"; },
     item_line(3, 1), "byte 0x88 is not Shift-JIS"},
    {"unassigned double-byte code", [](auto& l) { l[item_line(3, 1) - 1] = "103 AB\x85\x40"; },
     item_line(3, 1), "byte pair 0x85 0x40 is no Shift-JIS (CP932) character"},
    {"tab between words", [](auto& l) { l[item_line(4, 3) - 1] = "Wa\tWb Wc Wd"; }, item_line(4, 3),
     "tab character"},
    {"control character", [](auto& l) { l[0] += "\x1B"; }, 1, "control character 0x1B"},
    {"year with a leading zero", [](auto& l) { l[item_line(6, 1) - 1] = "0106 E106"; },
     item_line(6, 1), "year"},
    {"year of five digits", [](auto& l) { l[item_line(256, 1) - 1] = "10356 E"; },
     item_line(256, 1), "not 1 to 4 digits"},
    {"year that goes back", [](auto& l) { l[item_line(20, 1) - 1] = "99 E20"; }, item_line(20, 1),
     "is before the year 119 above it"},
    {"era index that goes back", [](auto& l) { l[item_line(60, 0) - 1] = "1 0"; }, item_line(60, 0),
     "era index goes back from 2 to 1"},
    {"era index out of range", [](auto& l) { l[item_line(256, 0) - 1] = "10 2"; },
     item_line(256, 0), "era index 10 is out of range"},
    {"level out of range", [](auto& l) { l[item_line(256, 0) - 1] = "9 3"; }, item_line(256, 0),
     "importance level 3 is out of range"},
    {"incomplete last record", [](auto& l) { l.pop_back(); }, item_line(256, 2),
     "only 3 of its four lines"},
    {"id twice",
     [](auto& l) {
       with_ids(l);
       l[item_line(40, 0) - 1] = "1 0 id=31";
     },
     item_line(40, 0), "id 31 stands twice (line " + std::to_string(item_line(30, 0)) + ")"},
    {"one item without an id",
     [](auto& l) {
       with_ids(l);
       l[item_line(7, 0) - 1] = "0 0 " + sj("メモ");
     },
     item_line(7, 0), "no id= after the codes"},
    {"id that is no positive number",
     [](auto& l) {
       with_ids(l);
       l[item_line(7, 0) - 1] = "0 0 id=08";
     },
     item_line(7, 0), "id 「id=08」 is not id= and a whole number"},
};

TEST_F(Tool, EachBrokenFileGivesItsOwnFault) {
  std::vector<std::string> args;
  for (size_t i = 0; i < std::size(kBroken); ++i) {
    std::vector<std::string> lines = valid_lines();
    kBroken[i].mutate(lines);
    std::string name = "t";
    name += std::to_string(i);
    name += ".dat";
    write_file(path(name), crlf(lines));
    args.push_back("check '" + path(name).string() + "'");
  }
  std::vector<Result> results = run_all(args);
  for (size_t i = 0; i < std::size(kBroken); ++i) {
    const BrokenCase& c = kBroken[i];
    SCOPED_TRACE(c.name);
    const Result& r = results[i];
    const std::string file = path("t" + std::to_string(i) + ".dat").string();
    EXPECT_EQ(r.code, 1);
    std::vector<std::string> f = faults(r, file);
    ASSERT_EQ(f.size(), 1u) << r.out;
    EXPECT_EQ(f[0].rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u) << f[0];
    EXPECT_NE(f[0].find(c.message), std::string::npos) << f[0];
  }
}

// Notes of a check run: "FILE:LINE: note: message".
std::vector<std::string> notes(const Result& r) {
  std::vector<std::string> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.find(": note: ") != std::string::npos) out.push_back(line);
  return out;
}

struct GiveAwayCase {
  const char* name;
  std::function<void(std::vector<std::string>&)> mutate;
  int line;  // of the note; 0 for none
  std::string message;
};

const GiveAwayCase kGiveAways[] = {
    {"answer in its own question",
     [](auto& l) { l[item_line(20, 2) - 1] = "A20" + sj("を選べ。") + " A20"; }, item_line(20, 2),
     "the answer 「A20」 stands in its own question"},
    {"answer in its own event", [](auto& l) { l[item_line(20, 1) - 1] = "120 A20" + sj("の乱"); },
     item_line(20, 2), "the answer 「A20」 stands in the event text"},
    {"answer that is the event of the item twelve below",
     [](auto& l) { l[item_line(30, 2) - 1] = "Q " + sj("出来事") + "42"; }, item_line(30, 2),
     "the answer 「出来事42」 stands in the event 「出来事42」 of the item 12 below (line " +
         std::to_string(item_line(42, 1)) + ")"},
    {"answer inside the event of an item above",
     [](auto& l) {
       l[item_line(47, 1) - 1] = "147 " + sj("蒙古襲来");
       l[item_line(50, 2) - 1] = "Q " + sj("蒙古");
     },
     item_line(50, 2), "the answer 「蒙古」 stands in the event 「蒙古襲来」 of the item 3 above"},
    {"the event of the item thirteen below is too far",
     [](auto& l) { l[item_line(60, 2) - 1] = "Q " + sj("出来事") + "73"; }, 0, ""},
};

TEST_F(Tool, AnswersGivenAwayAreNoted) {
  std::vector<std::string> args;
  for (size_t i = 0; i < std::size(kGiveAways); ++i) {
    std::vector<std::string> lines = valid_lines();
    kGiveAways[i].mutate(lines);
    write_file(path("g" + std::to_string(i) + ".dat"), crlf(lines));
    args.push_back("check '" + path("g" + std::to_string(i) + ".dat").string() + "'");
  }
  std::vector<Result> results = run_all(args);
  for (size_t i = 0; i < std::size(kGiveAways); ++i) {
    const GiveAwayCase& c = kGiveAways[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(results[i].code, 0) << results[i].out;  // worth a look, but no fault
    std::vector<std::string> n = notes(results[i]);
    if (c.line == 0) {
      EXPECT_TRUE(n.empty()) << results[i].out;
      continue;
    }
    ASSERT_EQ(n.size(), 1u) << results[i].out;
    EXPECT_NE(n[0].find(".dat:" + std::to_string(c.line) + ": note: " + c.message),
              std::string::npos)
        << n[0];
  }
}

TEST_F(Tool, LineEndsMustBeCrLf) {
  const std::string file = path("t.dat").string();
  std::string lf = crlf(valid_lines());
  size_t pos = 0;
  for (int i = 0; i < 29; ++i) pos = lf.find("\r\n", pos) + 2;
  lf.erase(lf.find("\r\n", pos), 1);  // line 30 ends in LF alone
  Result r = check(lf);
  ASSERT_EQ(faults(r, file).size(), 1u) << r.out;
  EXPECT_NE(r.out.find(file + ":30: line ends in LF without CR"), std::string::npos) << r.out;

  // A file of LF line ends throughout: one fault for the file, not one a line.
  std::string all_lf = crlf(valid_lines());
  for (size_t p; (p = all_lf.find("\r\n")) != std::string::npos;) all_lf.erase(p, 1);
  r = check(all_lf);
  ASSERT_EQ(faults(r, file).size(), 1u) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find(file + ":1: every line ends in LF without CR"), std::string::npos) << r.out;

  // CR alone throughout, as old Mac OS text: named as such, once.
  std::string all_cr = crlf(valid_lines());
  for (size_t p; (p = all_cr.find("\r\n")) != std::string::npos;) all_cr.erase(p + 1, 1);
  r = check(all_cr);
  ASSERT_EQ(faults(r, file).size(), 1u) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find(file + ":1: every line ends in CR alone"), std::string::npos) << r.out;

  std::string open_end = crlf(valid_lines());
  open_end.resize(open_end.size() - 2);
  r = check(open_end);
  ASSERT_EQ(faults(r, file).size(), 1u) << r.out;
  EXPECT_NE(r.out.find(file + ":1045: the last line has no line end"), std::string::npos) << r.out;
}

// Faults, notes, counts and the usage in the user's language: Japanese under a Japanese locale,
// English otherwise.
TEST_F(Tool, MessagesSpeakTheUsersLanguage) {
  std::vector<std::string> l = valid_lines();
  l[item_line(3, 1) - 1] = "99 " + sj("出来事") + "3";                 // before the year above it
  l[item_line(5, 2) - 1] = sj("出来事5の問い") + " " + sj("出来事5");  // an answer given away
  write_file(path("t.dat"), crlf(l));
  const std::string file = path("t.dat").string();
  struct Case {
    std::string env;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {test_support::japanese_env(),
       {file + ":31: 年 99 が上の項目の年 102 より前です。項目は年代順に並べます（27 行目）",
        file + ":40: 注意: 答え「出来事5」が、その項目のできごとの中に出ています",
        file + ": 項目 257、時代 10、重要度 3 段階", "  重要度 0 最重要: 83 項目",
        "  時代 0 時代0: 26 項目（100-125 年）", file + ": 誤りが 1 件あります",
        "使い方: koyomi-dat check FILE"}},
      {test_support::english_env(),
       {file + ":31: year 99 is before the year 102 above it: items stand in time order (line 27)",
        file + ":40: note: the answer 「出来事5」 stands in the event text",
        file + ": 257 items, 10 eras, 3 levels", "  level 0 最重要: 83",
        "  era 0 時代0: 26 (100-125)", file + ": 1 fault", "usage: koyomi-dat check FILE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    std::vector<Result> r = run_all({"check '" + file + "'", ""}, c.env);
    EXPECT_EQ(r[0].code, 1);
    EXPECT_EQ(r[1].code, 2);
    for (const std::string& part : c.parts)
      EXPECT_NE((r[0].out + r[1].out).find(part), std::string::npos) << part << "\n" << r[0].out;
  }
}

TEST_F(Tool, CommentsWhereTheProgramIgnoresTextPass) {
  std::vector<std::string> l = valid_lines();
  l[0] = "  free   title  ";
  l[12] += " " + sj("注記");                   // after the last era name
  l[16] += " " + sj("注記");                   // after the last level name
  l[item_line(4, 0) - 1] += " " + sj("メモ");  // after era and level
  Result r = check(crlf(l));
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(Tool, HeaderMayCarryTheListsOnOneLine) {
  std::vector<std::string> l = valid_lines();
  std::string eras = "10";
  for (int e = 0; e < 10; ++e) eras += " " + l[3 + e];
  std::vector<std::string> header = {l[0], l[1], eras};
  header.resize(16);
  header.push_back("3 " + l[14] + " " + l[15] + " " + l[16]);
  l.erase(l.begin(), l.begin() + 17);
  l.insert(l.begin(), header.begin(), header.end());
  Result r = check(crlf(l));
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(Tool, DumpThenBuildGivesTheFileBack) {
  // A header laid out otherwise than the tool lays it out, with notes, so that the source has
  // to keep the header lines.
  std::vector<std::string> l = valid_lines();
  std::string eras = "10";
  for (int e = 0; e < 10; ++e) eras += " " + l[3 + e];
  std::vector<std::string> header = {l[0], "  " + l[1], eras + " " + sj("注記"), "", "3"};
  header.resize(15);
  header.push_back(l[14] + " " + l[15]);
  header.push_back(l[16] + " trailing note");
  l.erase(l.begin(), l.begin() + 17);
  l.insert(l.begin(), header.begin(), header.end());
  l[item_line(4, 0) - 1] += " " + sj("メモ");
  l[item_line(5, 1) - 1] = "105 \"" + sj("引用") + "\"";
  const std::string original = crlf(l);
  write_file(path("a.dat"), original);

  Result d = run("dump '" + path("a.dat").string() + "' '" + path("a.tsv").string() + "'");
  ASSERT_EQ(d.code, 0) << d.out;
  EXPECT_EQ(d.out, "");  // nothing lost
  Result b = run("build '" + path("a.tsv").string() + "' '" + path("b.dat").string() + "'");
  ASSERT_EQ(b.code, 0) << b.out;
  EXPECT_TRUE(read_file(path("b.dat")) == original);

  // The same through stdout.
  Result s = run("dump '" + path("a.dat").string() + "'");
  EXPECT_TRUE(s.out == read_file(path("a.tsv")));
}

TEST_F(Tool, DumpSaysWhatTheSourceDoesNotKeep) {
  std::vector<std::string> l = valid_lines();
  l[item_line(2, 3) - 1] = "W2a  W2b W2c W2d";  // two spaces: legal, but built back with one
  write_file(path("a.dat"), crlf(l));
  Result d = run("dump '" + path("a.dat").string() + "' '" + path("a.tsv").string() + "'");
  EXPECT_EQ(d.code, 0);
  EXPECT_NE(d.out.find(path("a.dat").string() + ":" + std::to_string(item_line(2, 3)) +
                       ": not kept as it is"),
            std::string::npos)
      << d.out;
}

TEST_F(Tool, IdsGoThroughDumpAndBuild) {
  std::vector<std::string> l = valid_lines();
  with_ids(l);
  l[item_line(4, 0) - 1] += " " + sj("メモ");
  const std::string original = crlf(l);
  write_file(path("a.dat"), original);
  EXPECT_EQ(run("check '" + path("a.dat").string() + "'").code, 0);

  Result d = run("dump '" + path("a.dat").string() + "' '" + path("a.tsv").string() + "'");
  ASSERT_EQ(d.code, 0) << d.out;
  EXPECT_EQ(d.out, "");
  const std::string tsv = read_file(path("a.tsv"));
  EXPECT_EQ(tsv.rfind("id\tera\tlevel\t", 0), 0u) << tsv.substr(0, 200);
  EXPECT_NE(tsv.find("\n\t#title\t"), std::string::npos);
  EXPECT_NE(tsv.find("\n5\t時代0\t最重要\t104\t"), std::string::npos);
  EXPECT_NE(tsv.find("\tW4d\tメモ\n"), std::string::npos);
  Result b = run("build '" + path("a.tsv").string() + "' '" + path("b.dat").string() + "'");
  ASSERT_EQ(b.code, 0) << b.out;
  EXPECT_TRUE(read_file(path("b.dat")) == original);
}

// A small source: three eras, three levels, and the rows that a case changes; with_id puts an
// id column first.
std::string small_tsv(const std::string& extra_row, bool with_id = false) {
  std::string rows =
      "era\tlevel\tyear\tevent\tquestion\tanswer\twrong1\twrong2\twrong3\twrong4\tnote\n"
      "#title\tT\n#title\t\n#era\t古代\n#era\t中世\n#era\t近世\n"
      "#level\t最重要\n#level\t重要\n#level\t標準\n";
  if (!with_id) return rows + extra_row;
  std::string out;
  for (size_t p = 0; p < rows.size();) {
    size_t e = rows.find('\n', p) + 1;
    out += (p == 0 ? "id\t" : "\t") + rows.substr(p, e - p);
    p = e;
  }
  return out + extra_row;
}

TEST_F(Tool, BuildRefusesABadSourceAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::string row;
    int at_row;
    const char* message;
    bool with_id = false;
  } cases[] = {
      {"unknown era", "中古\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\td\n", 10,
       "unknown era"},
      {"character Shift-JIS lacks", "古代\t最重要\t645\t乙巳の変😀\t誰か。\t中臣鎌足\ta\tb\tc\td\n",
       10,
       "column event (D) has 「😀」, which Shift-JIS (CP932) lacks: write it with another "
       "character"},
      {"space inside an event", "古代\t最重要\t645\t乙巳 の変\t誰か。\t中臣鎌足\ta\tb\tc\td\n", 10,
       "half-width space inside the event"},
      {"empty wrong answer", "古代\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\t\n", 10,
       "word group of 3 words"},
      {"unknown marker", "#eraa\t古代\n", 10, "unknown marker"},
      {"marker row of five cells", "#時代\t古代\t\t\tx\n", 10,
       "a #時代 row has at most four cells"},
      {"note that looks like an id",
       "古代\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\td\tid=3\n", 10,
       "a note may not begin with id="},
      {"id twice",
       "7\t古代\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\td\n"
       "7\t古代\t最重要\t646\t改新の詔\t誰か。\t孝徳天皇\ta\tb\tc\td\n",
       11, "id 7 stands twice (row 10)", true},
      {"id missing", "\t古代\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\td\n", 10,
       "the id is missing", true},
      {"id of zero", "0\t古代\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\td\n", 10,
       "id 「0」 is not a whole number from 1", true},
      {"era row with an id", "3\t#era\t近代\n", 10, "a #era row has no id", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path("s.tsv"), small_tsv(c.row, c.with_id));
    write_file(path("s.dat"), "old");
    Result r = run("build '" + path("s.tsv").string() + "' '" + path("s.dat").string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(path("s.tsv").string() + ":" + std::to_string(c.at_row) + ": "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(path("s.tsv").string() + ": not built: "), std::string::npos) << r.out;
    EXPECT_EQ(read_file(path("s.dat")), "old");
  }
}

// A table saved in Shift-JIS, or a fault of the built file pointing at another item: one line
// each, in plain text, and the line that says nothing was written.
TEST_F(Tool, BuildSaysEachFaultOnceAndThatNothingWasWritten) {
  std::vector<std::string> l = valid_lines();
  write_file(path("v.dat"), crlf(l));
  ASSERT_EQ(run("dump '" + path("v.dat").string() + "' '" + path("v.tsv").string() + "'").code, 0);
  const std::string tsv = read_file(path("v.tsv"));
  std::string late = tsv;  // item 20 on row 37 takes a year before that of item 19 on row 36
  late.replace(late.find("\t120\t"), 5, "\t99\t");
  struct Case {
    const char* name;
    std::string table;
    std::string fault;
  } cases[] = {
      {"Shift-JIS", pc98::to_sjis(tsv),
       ":3: the table is not saved as UTF-8 text: it looks like Shift-JIS (CP932), as Excel's Text "
       "(Tab delimited) saves it (271 rows hold other bytes, this the first). Save it again: in "
       "Excel as Unicode Text (*.txt)"},
      {"year before the item above", late,
       ":37: year 99 is before the year 119 above it: items stand in time order (data file line " +
           std::to_string(item_line(20, 1)) + "; the other item is on row 36)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("s.tsv").string();
    write_file(file, c.table);
    Result r = run_all({"build '" + file + "' '" + path("s.dat").string() + "'"},
                       test_support::english_env())[0];
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(faults(r, file).size(), 1u) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(file + c.fault), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(file + ": not built: 1 fault\n"), std::string::npos) << r.out;
    EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(), [](char ch) { return ch > 0; }))
        << "raw bytes in: " << r.out.substr(0, 2000);
    EXPECT_FALSE(fs::exists(path("s.dat")));
  }
}

TEST_F(Tool, CheckAndDumpSayATableIsNoDataFile) {
  const std::string file = path("t.tsv").string();
  write_file(file, small_tsv("古代\t最重要\t645\t乙巳の変\t誰か。\t中臣鎌足\ta\tb\tc\td\n", true));
  std::vector<Result> r = run_all({"check '" + file + "'", "dump '" + file + "'"});
  EXPECT_EQ(r[0].code, 1);
  const std::string table = file +
                            ":1: this is a table (TSV), not a data file: check the data "
                            "file that koyomi-dat build " +
                            file + " jnenpyo.dat makes from it";
  EXPECT_EQ(faults(r[0], file), std::vector<std::string>{table}) << r[0].out;
  EXPECT_EQ(r[1].code, 1);
  EXPECT_EQ(r[1].out,
            file + ":1: this is a table (TSV) already: dump turns a data file into a table\n");
}

TEST_F(Tool, BuildRefusesASourceWithoutTheColumnRow) {
  write_file(path("s.tsv"), "#title\tT\n");
  Result r = run("build '" + path("s.tsv").string() + "' '" + path("s.dat").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find(":1: there is no column era (the first row names the columns"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(path("s.dat")));
}

TEST_F(Tool, BuildReadsWhatASpreadsheetWrites) {
  // Byte order mark, CR LF rows, quoted cells, eras and levels by number, empty rows.
  std::vector<std::string> l = valid_lines();
  std::string tsv =
      "\xEF\xBB\xBF"
      "era\tlevel\tyear\tevent\tquestion\tanswer\twrong1\twrong2\twrong3\twrong4\r\n"
      "#title\t\"test chronology\"\r\n#title\tテスト用の年表\r\n\r\n";
  for (int e = 0; e < 10; ++e) tsv += "#era\t時代" + std::to_string(e) + "\r\n";
  tsv += "#level\t最重要\r\n#level\t重要\r\n#level\t標準\r\n\t\t\r\n";
  for (int i = 0; i < 257; ++i) {
    std::string n = std::to_string(i);
    int level = i < 83 ? 0 : i < 190 ? 1 : 2;
    tsv += std::to_string(i * 10 / 257) + "\t" + std::to_string(level) + "\t" +
           std::to_string(100 + i) + "\t出来事" + n + "\t問" + n + "の答えは何か。\tA" + n + "\tW" +
           n + "a\tW" + n + "b\tW" + n + "c\tW" + n + "d\r\n";
  }
  write_file(path("s.tsv"), tsv);
  Result r = run("build '" + path("s.tsv").string() + "' '" + path("s.dat").string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(read_file(path("s.dat")) == crlf(l));
}

// ---- tables as spreadsheets save them, and the messages of a refused build

// The rows of a table of n items over three eras; cells as a teacher types them.
std::vector<std::vector<std::string>> table_rows(int n) {
  std::vector<std::vector<std::string>> rows = {
      {"era", "level", "year", "event", "question", "answer", "wrong1", "wrong2", "wrong3",
       "wrong4", "note"},
      {"#title", "T"},
      {"#title", ""},
      {"#era", "古代"},
      {"#era", "中世"},
      {"#era", "近世"},
      {"#level", "最重要"},
      {"#level", "重要"},
      {"#level", "標準"}};
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    rows.push_back({std::to_string(i * 3 / n), std::to_string(i % 3), std::to_string(1000 + i),
                    "出来事" + k, "問" + k + "の答えは何か。", "A" + k, "W" + k + "a",
                    "W" + k + "b", "W" + k + "c", "W" + k + "d"});
  }
  return rows;
}
constexpr int kFirstItemRow = 10;  // the row of item 0

// The rows with a separator between cells and an end after each row.
std::string join_rows(const std::vector<std::vector<std::string>>& rows,
                      const std::string& sep = "\t", const std::string& end = "\n",
                      const std::function<std::string(const std::string&)>& cell = nullptr) {
  std::string out;
  for (const auto& r : rows) {
    for (size_t i = 0; i < r.size(); ++i) out += (i ? sep : "") + (cell ? cell(r[i]) : r[i]);
    out += end;
  }
  return out;
}

std::string utf16le(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    if (!pc98::next_utf8(utf8, i, c)) return {};
    auto unit = [&](char32_t u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    };
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

TEST_F(Tool, SpreadsheetExportsBuildTheSameFile) {
  auto rows = table_rows(12);
  rows[kFirstItemRow + 4][3] = "大塩の\"乱\"";  // a cell with quotes, which every export quotes
  const std::string plain = path("plain.tsv").string();
  write_file(plain, join_rows(rows));
  ASSERT_EQ(run("build '" + plain + "' '" + path("plain.dat").string() + "'").code, 0);
  const std::string want = read_file(path("plain.dat"));

  auto quoted = [](const std::string& c) {
    if (c.empty() || std::all_of(c.begin(), c.end(), ::isdigit)) return c;
    return "\"" + std::regex_replace(c, std::regex("\""), "\"\"") + "\"";
  };
  auto quote_if_quotes = [](const std::string& c) {
    return c.find('"') == std::string::npos
               ? c
               : "\"" + std::regex_replace(c, std::regex("\""), "\"\"") + "\"";
  };
  auto padded = rows;  // Excel writes every row as wide as the widest
  for (auto& r : padded) r.resize(12);
  std::string sheets = join_rows(rows, "\t", "\n", quote_if_quotes);
  sheets.pop_back();  // Google Sheets ends the last row without a line end
  const struct {
    const char* name;
    std::string bytes;
  } exports[] = {
      {"LibreOffice, text cells quoted", join_rows(rows, "\t", "\n", quoted)},
      {"Excel Unicode text: UTF-16, CR LF, trailing empty cells",
       utf16le(join_rows(padded, "\t", "\r\n", quote_if_quotes))},
      {"Google Sheets TSV", sheets},
      {"UTF-8 with a byte order mark and CR LF",
       "\xEF\xBB\xBF" + join_rows(rows, "\t", "\r\n", quote_if_quotes)},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    const std::string file = path("e.tsv").string();
    write_file(file, e.bytes);
    std::vector<Result> r = run_all({"build '" + file + "' '" + path("e.dat").string() + "'",
                                     "check '" + file + "'", "dump '" + file + "'"});
    ASSERT_EQ(r[0].code, 0) << r[0].out;
    EXPECT_TRUE(read_file(path("e.dat")) == want);
    EXPECT_NE(r[1].out.find(file + ":1: this is a table (TSV), not a data file"), std::string::npos)
        << r[1].out;
    EXPECT_EQ(r[2].out,
              file + ":1: this is a table (TSV) already: dump turns a data file into a table\n");
  }
}

// Each mistake of a table: the one fault it gets at its row (and column), in English and in
// Japanese, then the closing line; no note, though the table has one to give (an answer that
// stands in its own event).
struct TableCase {
  const char* name;
  std::function<std::string()> table;
  int row;
  const char* english;
  const char* japanese;
};

std::string mutated(const std::function<void(std::vector<std::vector<std::string>>&)>& change,
                    int n = 12) {
  auto rows = table_rows(n);
  rows[kFirstItemRow + 1][3] = "A1の変";  // worth a note
  change(rows);
  return join_rows(rows);
}
constexpr int kItemRow5 = kFirstItemRow + 5;  // the row of item 5; t[row - 1] holds it

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const TableCase kTableCases[] = {
    {"no column wrong3",
     [] {
       return mutated([](auto& t) {
         for (auto& r : t)
           if (r.size() > 8) r.erase(r.begin() + 8);
       });
     },
     1, "there is no column wrong3 (the first row names the columns", "wrong3 の列がありません"},
    {"year in full-width digits",
     [] { return mutated([](auto& t) { t[kItemRow5 - 1][2] = "１００５"; }); }, kItemRow5,
     "column year (C): the year 「１００５」 is in full-width digits: type it in half-width digits (半角数字で): 1005",
     "year の列（C 列）: 年「１００５」が全角数字です。半角数字で入力してください: 1005"},
    {"year with 年", [] { return mutated([](auto& t) { t[kItemRow5 - 1][2] = "1005年"; }); },
     kItemRow5, "column year (C): the year 「1005年」 has 年 in it: give the digits alone (1005)",
     "年「1005年」に「年」が入っています"},
    {"year with a thousands separator",
     [] { return mutated([](auto& t) { t[kItemRow5 - 1][2] = "1,005"; }); }, kItemRow5,
     "the year 「1,005」 has a thousands separator: set the cell's number format", "桁区切り"},
    {"one year out of order", [] { return mutated([](auto& t) { t[kItemRow5 - 1][2] = "1900"; }); },
     kItemRow5 + 1,
     "year 1006 is before the year 1900 above it: items stand in time order (data file line "
     "43; the other item is on row 15)",
     "年 1006 が上の項目の年 1900 より前です"},
    {"question over its length",
     [] { return mutated([](auto& t) { t[kItemRow5 - 1][4] = "Q" + repeated("問", 50); }); },
     kItemRow5, "question is 51 characters, 101 bytes; at most 99 bytes (49 full-width characters",
     "問題文が 51 文字、101 バイトあります"},
    {"events alike after folding",
     [] {
       return mutated([](auto& t) {
         t[kItemRow5 - 1][3] = "関ヶ原の戦ｲ";
         t[kItemRow5][3] = "関ケ原の戦イ";
       });
     },
     kItemRow5 + 1, "event 「関ケ原の戦イ」 reads as 「関ヶ原の戦ｲ」 above", "同じに読めます"},
    {"a character Shift-JIS lacks",
     [] { return mutated([](auto& t) { t[kItemRow5 - 1][5] = "蔣介石"; }); }, kItemRow5,
     "column answer (F) has 「蔣」, which Shift-JIS (CP932) lacks: write 「蒋」 instead",
     "代わりに「蒋」と書いてください"},
    {"CR alone at the line ends",
     [] { return std::regex_replace(mutated([](auto&) {}), std::regex("\n"), "\r"); }, 1,
     "the rows end in CR alone (as old Mac OS text)", "行末が CR だけです"},
    {"comma-separated", [] { return join_rows(table_rows(12), ","); }, 1,
     "the table is comma-separated (CSV): save it with tabs between the cells",
     "コンマ区切り（CSV）"},
    {"9 items", [] { return mutated([](auto&) {}, 9); }, kFirstItemRow + 8,
     "9 items; a chronology has 10 to 600 items",
     "項目が 9 個あります。年表の項目は 10 個から 600 個までです"},
    {"601 items", [] { return mutated([](auto&) {}, 601); }, kFirstItemRow + 600,
     "601 items; a chronology has 10 to 600 items", "項目が 601 個あります"},
};

TEST_F(Tool, EachMistakeOfATableGetsOneMessageToActOn) {
  for (const auto& [env, english] : {std::pair{test_support::english_env(), true},
                                     std::pair{test_support::japanese_env(), false}}) {
    std::vector<std::string> args;
    for (size_t i = 0; i < std::size(kTableCases); ++i) {
      write_file(path("m" + std::to_string(i) + ".tsv"), kTableCases[i].table());
      args.push_back("build '" + path("m" + std::to_string(i) + ".tsv").string() + "' '" +
                     path("m" + std::to_string(i) + ".dat").string() + "'");
    }
    std::vector<Result> results = run_all(args, env);
    for (size_t i = 0; i < std::size(kTableCases); ++i) {
      const TableCase& c = kTableCases[i];
      SCOPED_TRACE(std::string(c.name) + (english ? " (English)" : " (Japanese)"));
      const std::string file = path("m" + std::to_string(i) + ".tsv").string();
      const Result& r = results[i];
      EXPECT_EQ(r.code, 1);
      std::vector<std::string> f = faults(r, file);
      ASSERT_EQ(f.size(), 1u) << r.out;
      EXPECT_EQ(f[0].rfind(file + ":" + std::to_string(c.row) + ": ", 0), 0u) << f[0];
      EXPECT_NE(f[0].find(english ? c.english : c.japanese), std::string::npos) << f[0];
      EXPECT_NE(r.out.find(file + (english ? ": not built: 1 fault\n"
                                           : ": 誤りが 1 件あるため作成しませんでした")),
                std::string::npos)
          << r.out;
      EXPECT_TRUE(notes(r).empty()) << r.out;
      EXPECT_FALSE(fs::exists(path("m" + std::to_string(i) + ".dat")));
    }
  }
}

TEST_F(Tool, ABuildTellsItsSummaryThenItsNotes) {
  write_file(path("s.tsv"), mutated([](auto&) {}, 30));
  Result r = run_all({"build '" + path("s.tsv").string() + "' '" + path("s.dat").string() + "'"},
                     test_support::english_env())[0];
  ASSERT_EQ(r.code, 0) << r.out;
  const size_t summary = r.out.find(path("s.dat").string() + ": 30 items, 3 eras, 3 levels");
  const size_t ranges =
      r.out.find("the menu's importance ranges: 「最重要 10」 「トップ 20」 「完璧の 30」");
  const size_t note =
      r.out.find(":11: note: the answer 「A1」 stands in the event 「A1の変」 of the item 1 below");
  EXPECT_NE(summary, std::string::npos) << r.out;
  EXPECT_NE(ranges, std::string::npos) << r.out;
  ASSERT_NE(note, std::string::npos) << r.out;
  EXPECT_LT(summary, note);
}

// The format's limits at their boundaries: within them a file passes, one past them it is
// refused. Era names are checked against the menu's 8 bytes; the level names against the
// format's 19.
TEST_F(Tool, TheFormatsLimitsHoldAtTheirBoundaries) {
  auto with_items = [](int n) {
    std::vector<std::string> l = valid_lines();
    l.resize(item_line(0, 0) - 1);
    for (int i = 0; i < n; ++i) {
      std::string k = std::to_string(i);
      for (const std::string& line : {std::to_string(i * 10 / n) + " " + std::to_string(i % 3),
                                      std::to_string(100 + i) + " E" + k, "Q" + k + " A" + k,
                                      "W" + k + "a W" + k + "b W" + k + "c W" + k + "d"})
        l.push_back(line);
    }
    return l;
  };
  auto line_of = [](int bytes) {  // a question line of the given length, its answer of 32 bytes
    return std::string(bytes - 33, 'q') + " " + std::string(32, 'a');
  };
  const struct {
    const char* name;
    std::function<void(std::vector<std::string>&)> change;
    const char* fault;  // nullptr: passes
  } cases[] = {
      {"level name of 19 bytes", [](auto& l) { l[16] = std::string(19, 'L'); }, nullptr},
      {"level name of 20 bytes", [](auto& l) { l[16] = std::string(20, 'L'); },
       "is 20 bytes; at most 19"},
      {"line of 126 bytes", [&](auto& l) { l[item_line(7, 2) - 1] = line_of(126); }, nullptr},
      {"line of 127 bytes", [&](auto& l) { l[item_line(7, 2) - 1] = line_of(127); },
       "line is 127 bytes; at most 126"},
  };
  std::vector<std::string> args;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto l = valid_lines();
    cases[i].change(l);
    write_file(path("b" + std::to_string(i) + ".dat"), crlf(l));
    args.push_back("check '" + path("b" + std::to_string(i) + ".dat").string() + "'");
  }
  const int counts[] = {10, 600, 9, 601};
  for (int n : counts) {
    write_file(path("n" + std::to_string(n) + ".dat"), crlf(with_items(n)));
    args.push_back("check '" + path("n" + std::to_string(n) + ".dat").string() + "'");
  }
  std::vector<Result> r = run_all(args, test_support::english_env());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::vector<std::string> f = faults(r[i], path("b" + std::to_string(i) + ".dat").string());
    if (!cases[i].fault) {
      EXPECT_TRUE(f.empty()) << r[i].out;
      continue;
    }
    ASSERT_FALSE(f.empty());
    EXPECT_NE(f[0].find(cases[i].fault), std::string::npos) << f[0];
  }
  for (size_t k = 0; k < std::size(counts); ++k) {
    SCOPED_TRACE(counts[k]);
    const Result& res = r[std::size(cases) + k];
    const bool within = counts[k] >= 10 && counts[k] <= 600;
    EXPECT_EQ(res.code, within ? 0 : 1) << res.out.substr(0, 1000);
    if (!within) {
      EXPECT_NE(
          res.out.find(std::to_string(counts[k]) + " items; a chronology has 10 to 600 items"),
          std::string::npos)
          << res.out.substr(0, 1000);
    }
  }
}

// Bytes that no well-formed UTF-8 has: a table holding them is not read as UTF-8.
TEST_F(Tool, OverlongAndSurrogateUtf8IsRefused) {
  const struct {
    const char* name;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"C0 lead (overlong)", "\xC0\xAF", false},
      {"C1 lead (overlong)", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut short", "\xE5\x95", false},
      {"a four-byte character", "\xF0\x9F\x98\x80", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = table_rows(12);
    rows[kFirstItemRow + 2][3] += c.bytes;
    write_file(path("u.tsv"), join_rows(rows));
    Result r = run_all({"build '" + path("u.tsv").string() + "' '" + path("u.dat").string() + "'"},
                       test_support::english_env())[0];
    EXPECT_EQ(r.code, 1);
    const bool said = r.out.find(":13: the table is not saved as UTF-8 text") != std::string::npos;
    EXPECT_EQ(said, !c.utf8) << r.out;
    if (c.utf8) {
      EXPECT_NE(r.out.find("which Shift-JIS (CP932) lacks"), std::string::npos) << r.out;
    }
  }
}

// Inputs no chronology is: never waited on, never read whole.
TEST_F(Tool, InputsThatAreNoFileOrTooLargeAreRefusedAtOnce) {
  const std::string fifo = path("fifo").string(), big = path("big.tsv").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    std::ofstream out(big, std::ios::binary);
    out << join_rows(table_rows(12));
    out.seekp(300 * 1000 * 1000);
    out << '\n';
  }
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {"/dev/zero", "not a regular file (a folder, a pipe or a device)"},
      {fifo, "not a regular file (a folder, a pipe or a device)"},
      {big, "larger than 1048576 bytes, which no chronology is (a data file holds at most 309376"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<Result> r = run_all({"check '" + c.file + "'", "dump '" + c.file + "'",
                                     "build '" + c.file + "' '" + path("x.dat").string() + "'"},
                                    test_support::english_env());
    for (const Result& one : r) {
      EXPECT_EQ(one.code, 1);
      EXPECT_EQ(one.out, c.file + ": " + c.message +
                             (c.file == big ? ", a table of 600 items a few "
                                              "hundred KB): not read\n"
                                            : ": koyomi-dat reads only files\n"));
    }
  }
  EXPECT_FALSE(fs::exists(path("x.dat")));
}

// ---- install

// A learner directory with the record abc on its chronology (ids 1 to 257), counts "i 1" for
// item i in the year format; files to install: the items with their ids reversed, and without
// ids.
class Install : public Tool {
 protected:
  void SetUp() override {
    fs::create_directory(path("L"));
    auto l = valid_lines();
    with_ids(l);
    write_file(path("L/jnenpyo.dat"), crlf(l));
    write_file(path("L/recabc.rec"),
               crlf({"taro", "22", "T", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
    std::vector<std::string> counts;
    for (int i = 0; i < 257; ++i) counts.push_back(std::to_string(i) + " 1");
    write_file(path("L/arabc.rec"), crlf(counts));
    auto reversed = valid_lines();
    for (int i = 0; i < 257; ++i) reversed[item_line(i, 0) - 1] += " id=" + std::to_string(257 - i);
    write_file(path("reversed.dat"), crlf(reversed));
    write_file(path("no_ids.dat"), crlf(valid_lines()));
  }
  Result install(const std::string& file, const std::string& more = "") {
    return run_all({"install '" + path(file).string() + "' '" + path("L").string() + "'" + more},
                   test_support::english_env())[0];
  }
  std::vector<fs::path> backups() const {
    std::vector<fs::path> out;
    if (fs::exists(path("L/backup")))
      for (const auto& e : fs::directory_iterator(path("L/backup"))) out.push_back(e.path());
    return out;
  }
};

TEST_F(Install, WithIdsTheCountsFollowTheItems) {
  const std::string old_counts = read_file(path("L/arabc.rec"));
  Result r = install("reversed.dat");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("the counts of 1 result file follow the items by id"), std::string::npos)
      << r.out;
  EXPECT_TRUE(read_file(path("L/jnenpyo.dat")) == read_file(path("reversed.dat")));
  std::vector<std::string> want;
  for (int i = 256; i >= 0; --i) want.push_back(std::to_string(i) + " 1");
  EXPECT_EQ(read_file(path("L/arabc.rec")), crlf(want));
  ASSERT_EQ(backups().size(), 1u);
  EXPECT_EQ(read_file(backups()[0] / "arabc.rec"), old_counts);
  EXPECT_TRUE(fs::exists(path("L/.koyomi-chronology")));
}

TEST_F(Install, WithoutIdsRecordsAreRefusedUnlessReset) {
  const std::string old_counts = read_file(path("L/arabc.rec")),
                    old_data = read_file(path("L/jnenpyo.dat"));
  Result r = install("no_ids.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(
      r.out.find("no_ids.dat has no item ids, so the records cannot follow the items; nothing "
                 "was changed"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(read_file(path("L/arabc.rec")), old_counts);
  EXPECT_TRUE(read_file(path("L/jnenpyo.dat")) == old_data);
  EXPECT_TRUE(backups().empty());

  r = install("no_ids.dat", " --reset-records");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("the records start afresh"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(path("L/arabc.rec")), crlf(std::vector<std::string>(257, "0 0")));
  ASSERT_EQ(backups().size(), 1u);
  EXPECT_EQ(read_file(backups()[0] / "arabc.rec"), old_counts);
  EXPECT_TRUE(read_file(backups()[0] / "jnenpyo.dat") == old_data);
}

// A running program would save its records over the migrated ones.
TEST_F(Install, NotIntoADirectoryARunningProgramHolds) {
  pc98::fs::FolderLock running;
  ASSERT_EQ(running.take(path("L").string()), pc98::fs::FolderLock::HELD);
  const std::string old_counts = read_file(path("L/arabc.rec")),
                    old_data = read_file(path("L/jnenpyo.dat"));
  Result r = install("reversed.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("is in use by another copy of koyomi"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(path("L/arabc.rec")), old_counts);
  EXPECT_TRUE(read_file(path("L/jnenpyo.dat")) == old_data);
  EXPECT_TRUE(backups().empty());
}

TEST_F(Install, AFaultyFileOrATableIsNotInstalled) {
  auto l = valid_lines();
  l.resize(l.size() - 4 * 250);  // 7 items
  write_file(path("short.dat"), crlf(l));
  write_file(path("t.tsv"), join_rows(table_rows(12)));
  const std::string before = read_file(path("L/jnenpyo.dat"));
  EXPECT_NE(install("short.dat").out.find("short.dat: not installed: 1 fault (koyomi-dat check"),
            std::string::npos);
  EXPECT_NE(
      install("t.tsv").out.find("t.tsv: not installed: it is a table; build the data file first"),
      std::string::npos);
  EXPECT_TRUE(read_file(path("L/jnenpyo.dat")) == before);
}

// The shipped chronology.

TEST_F(Tool, ShippedChronologyPasses) {
  const std::string file = std::string(KOYOMI_SOURCE_DIR) + "/share/jnenpyo.dat";
  Result r = run("check '" + file + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(notes(r), std::vector<std::string>{}) << r.out;
  EXPECT_NE(r.out.find("257 items"), std::string::npos) << r.out;
  const std::regex level(R"(level (\d) \S+: (\d+))");
  std::vector<int> counts;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), level), end; it != end; ++it)
    counts.push_back(std::stoi((*it)[2]));
  EXPECT_EQ(counts, (std::vector<int>{83, 107, 67})) << r.out;
}

TEST_F(Tool, BuiltChronologyEqualsTheCommittedOne) {
  const std::string committed = read_file(std::string(KOYOMI_SOURCE_DIR) + "/share/jnenpyo.dat");
  ASSERT_FALSE(committed.empty());
  EXPECT_TRUE(read_file(std::string(KOYOMI_BINARY_DIR) + "/share/koyomi/jnenpyo.dat") == committed);
}

TEST_F(Tool, ShippedChronologyDumpsToItsSource) {
  Result d = run("dump '" + std::string(KOYOMI_SOURCE_DIR) + "/share/jnenpyo.dat'");
  EXPECT_EQ(d.code, 0);
  EXPECT_TRUE(d.out == read_file(std::string(KOYOMI_SOURCE_DIR) + "/share/jnenpyo.tsv"))
      << d.out.substr(0, 2000);
}

}  // namespace
