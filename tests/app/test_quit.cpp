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
  bool record;     // a record abc exists, with zero counts
  bool data;       // the chronology is there
  std::function<void(kt::Typist&)> before;  // the steps before the quit
  bool saved;      // the settings file is written
  bool recorded;   // the result file was rewritten by a recorded set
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
    write_file("recabc.rec", crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
    write_file("arabc.rec", kZeroCounts);
  }
  // Written in every case, so that a run that must not save can be seen to leave it alone.
  write_file("jnp.sys", kExam);
  kt::Typist typist(host);
  c.before(typist);
  // Queued last, after the steps that bring the program to the wait under test.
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

// Settings are saved once the menu has come up, but not at the record dialogue or the failure box.
// Only the case with a finished set changes the counts.
INSTANTIATE_TEST_SUITE_P(
    Waits, QuitAt,
    ::testing::Values(
        QuitCase{"TheRecordMenu", true, true, [](kt::Typist&) {}, false, false},
        QuitCase{"TheNamePrompt", false, true, [](kt::Typist& typist) { typist.line("abc"); }, false, false},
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
                   // Two answers leave the set unfinished: the settings are saved, but the counts
                   // must stay as they were.
                   year(typist, 0);
                   year(typist, 1);
                 },
                 true, false},
        QuitCase{"TheContinueBoxAfterARecordedSet", true, true,
                 [](kt::Typist& typist) {
                   typist.key(pc98::K_RETURN, '\r');
                   menu_command(typist, 0);
                   // Ten answers finish the set, so its counts are already recorded when the quit
                   // reaches the continue box.
                   for (int i = 0; i < 10; ++i) year(typist, i);
                 },
                 true, true},
        QuitCase{"TheFarewell", true, true,
                 [](kt::Typist& typist) {
                   typist.key(pc98::K_RETURN, '\r');
                   menu_command(typist, 1);
                 },
                 true, false},
        QuitCase{"TheFailureBox", true, false, [](kt::Typist& typist) { typist.key(pc98::K_RETURN, '\r'); }, false,
                 false}),
    test_support::CaseName());

}  // namespace
