// SPDX-License-Identifier: GPL-2.0-or-later
// An end asked for from outside (the window closed, SIGINT, SIGTERM) at each place where the
// program waits: it ends as 終了 would, without another wait.
#include <functional>
#include <string>
#include <vector>

#include "app/koyomi_main.h"
#include "data/koyomi_test.h"
#include "support/params.h"

namespace {

using kt::crlf;
using kt::exists;
using kt::read_file;
using kt::write_file;

// One line for each of the 257 items. The test compares the whole result file with this text, so a
// single changed count shows that a set was recorded.
const std::string kZeroCounts = crlf(std::vector<std::string>(257, "0 0"));
// All on one line, while the program saves one number per line with CRLF. The values stay the
// same, so the layout alone tells a saved file from an untouched one.
const std::string kExam = "1 0 0 0 0 0 0 0";

struct QuitCase {
  const char* name;
  bool record;                              // a record abc exists, with zero counts
  bool data;                                // the chronology is there
  std::function<void(kt::Typist&)> before;  // the steps before the quit
  bool saved;                               // the settings file is written
  bool recorded;                            // the result file was rewritten by a recorded set
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

// Counts rows down from where the cursor stands, so it needs the cursor on the top row: i = 2
// sends DOWN twice, then RETURN.
void menu_command(kt::Typist& t, int i) {
  for (int k = 0; k < i; ++k) t.key(pc98::K_DOWN);
  t.key(pc98::K_RETURN, '\r');
}

// Item i's year is 1000 + i; typed on the ten-key pad.
void year(kt::Typist& t, int item) {
  static const uint8_t pad[10] = {pc98::K_KP0, pc98::K_KP1, pc98::K_KP2, pc98::K_KP3, pc98::K_KP4,
                                  pc98::K_KP5, pc98::K_KP6, pc98::K_KP7, pc98::K_KP8, pc98::K_KP9};
  // Item 1 gives 1001, typed as KP1, KP0, KP0, KP1; each digit is the index into pad.
  for (char c : std::to_string(1000 + item)) t.key(pad[c - '0']);
  t.key(pc98::K_RETURN, '\r');
}

class QuitAt : public ::testing::TestWithParam<QuitCase> {
 protected:
  void SetUp() override { pc98::boot(&host); }
  test_support::FakeHost host;
  kt::TempDir dir;
};

TEST_P(QuitAt, EndsTheRunAsTheEndCommandWould) {
  const QuitCase& c = GetParam();
  if (c.data) write_file("jnenpyo.dat", kt::data_file(kt::items(257, 3), 3, 3));
  if (c.record) {
    write_file("recabc.rec",
               crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
    write_file("arabc.rec", kZeroCounts);
  }
  write_file("jnp.sys", kExam);
  kt::Typist typist(host);
  c.before(typist);
  typist.quit();
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_FALSE(typist.starved) << "no wait after the quit";
  EXPECT_EQ(read_file("jnp.sys"), c.saved ? crlf({"1", "0", "0", "0", "0", "0", "0", "0"}) : kExam);
  if (c.record) {
    EXPECT_EQ(read_file("arabc.rec") != kZeroCounts, c.recorded);
  }
  EXPECT_FALSE(pc98::display_open());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, QuitAt,
    ::testing::Values(QuitCase{"TheRecordMenu", true, true, [](kt::Typist&) {}, false, false},
                      QuitCase{"TheNamePrompt", false, true,
                               [](kt::Typist& typist) { typist.line("abc"); }, false, false},
                      QuitCase{"TheEraSelection", true, true,
                               [](kt::Typist& typist) {
                                 typist.key(pc98::K_RETURN, '\r');
                                 menu_command(typist, 2);
                                 typist.key(pc98::K_SPACE, ' ');
                               },
                               true, false},
                      QuitCase{"AQuestionOfAnExamSet", true, true,
                               [](kt::Typist& typist) {
                                 typist.key(pc98::K_RETURN, '\r');
                                 menu_command(typist, 0);
                                 year(typist, 0);
                                 year(typist, 1);
                               },
                               true, false},
                      QuitCase{"TheContinueBoxAfterARecordedSet", true, true,
                               [](kt::Typist& typist) {
                                 typist.key(pc98::K_RETURN, '\r');
                                 menu_command(typist, 0);
                                 for (int i = 0; i < 10; ++i) year(typist, i);
                               },
                               true, true},
                      QuitCase{"TheFarewell", true, true,
                               [](kt::Typist& typist) {
                                 typist.key(pc98::K_RETURN, '\r');
                                 menu_command(typist, 1);
                               },
                               true, false},
                      QuitCase{"TheFailureBox", true, false,
                               [](kt::Typist& typist) { typist.key(pc98::K_RETURN, '\r'); }, false,
                               false}),
    test_support::CaseName());

// A browser tab is closed without 終了: with settings_at_once each change of a setting is in the
// settings file as soon as it is made, read here at the next wait after the change; without it
// the file is written at the end only.
TEST(SettingsAtOnce, EachChangeIsWrittenWhenMade) {
  struct Change {
    int item;             // the top-menu command
    const char* written;  // the settings file right after it
  };
  const Change changes[] = {{5, "1 0 0 0 1 0 0 0"},   // 設問形式: the format
                            {4, "0 0 0 0 1 0 0 0"},   // 問題ﾓｰﾄﾞ: exam to practice
                            {6, "0 0 0 1 1 0 0 0"},   // 効果音
                            {3, "0 0 0 1 1 0 1 0"}};  // 重要度範囲
  for (bool at_once : {true, false}) {
    test_support::FakeHost host;
    pc98::boot(&host);
    kt::TempDir dir;
    write_file("jnenpyo.dat", kt::data_file(kt::items(257, 3), 3, 3));
    write_file("recabc.rec",
               crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
    write_file("jnp.sys", kExam);
    kt::Typist typist(host);
    typist.key(pc98::K_RETURN, '\r');
    std::vector<std::string> seen;
    for (const Change& c : changes) {
      menu_command(typist, c.item);
      typist.then([&seen] { seen.push_back(read_file("jnp.sys")); });
    }
    typist.quit();
    KoyomiStart start;
    start.settings_at_once = at_once;
    EXPECT_EQ(koyomi_main(start), 0);
    ASSERT_EQ(seen.size(), std::size(changes));
    for (size_t i = 0; i < seen.size(); ++i) {
      std::vector<std::string> lines;  // the eight numbers, one a line
      const std::string written = changes[i].written;
      for (size_t at = 0; at < written.size(); at += 2) lines.push_back(written.substr(at, 1));
      EXPECT_EQ(seen[i], at_once ? crlf(lines) : kExam)
          << "change " << i << (at_once ? "" : " (written at the end only)");
    }
  }
}

}  // namespace
