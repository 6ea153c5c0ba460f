// SPDX-License-Identifier: GPL-2.0-or-later
// A teacher's own chronology of 30 and of 600 items: an exam set in each format, recorded in
// result files of the chronology's length, and the chart of all its items on one screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/learner.h"
#include "support/params.h"

namespace {

using learner::command;
using learner::crlf;
using learner::menu_index;
using learner::Png;
using learner::Session;

// n items over three eras and three levels (item i: level i % 3), years 1000 + i.
std::string chronology(int n) {
  std::vector<std::string> l = {"own chronology", "", "3", "E0", "E1", "E2"};
  while (l.size() < 13) l.push_back("");
  for (const char* s : {"3", "L0", "L1", "L2"}) l.push_back(s);
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    l.push_back(std::to_string(i * 3 / n) + " " + std::to_string(i % 3));
    l.push_back(std::to_string(1000 + i) + " EVENT" + k);
    l.push_back("Q" + k + " ANSWER" + k);
    l.push_back("W" + k + "a W" + k + "b W" + k + "c W" + k + "d");
  }
  return crlf(l);
}

// Cell n of the chart: full cells for up to 300, narrow ones past that.
int cell_fill(const Png& p, int n, bool narrow) {
  const int x = narrow ? 100 + 14 * (n / 20) + 6 : 108 + 27 * (n / 20) + 12;
  return menu_index(p, x, 60 + 14 * (n % 20) + 6);
}

struct OwnCase {
  const char* name;
  int items;
  int format;  // 0 year entry, 1 event choice, 2 word group
};
void PrintTo(const OwnCase& c, std::ostream* os) { *os << c.name; }

class OwnChronology : public ::testing::TestWithParam<OwnCase> {};

// Where the rows of a choice are written, by format.
constexpr int kChoiceX[] = {0, 368, 371}, kChoiceY[] = {0, 124, 200};
const char* const kResultFiles[] = {"arabc.rec", "brabc.rec", "crabc.rec"};

TEST_P(OwnChronology, AnExamSetIsRecordedAndChartedOverTheWholeFile) {
  const OwnCase& c = GetParam();
  Session s(false);
  s.write("jnenpyo.dat", chronology(c.items));
  s.write("recabc.rec",
          crlf({"taro", "22", "T", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  s.write("jnp.sys", "1 0 0 0 " + std::to_string(c.format) + " 0 2 0");
  std::string script = "key RETURN\n" + command(0);
  // Data-file order: the first set is items 0 to 9, each answered right at the first try.
  int cursor = 0;  // the cursor of a choice stays on the row chosen last
  std::vector<std::string> rows;
  for (int q = 0; q < 10; ++q) {
    const std::string k = std::to_string(q);
    if (c.format == 0) {
      script += learner::year_keys(std::to_string(1000 + q));
      continue;
    }
    if (q == 0 || c.format == 2) {
      ASSERT_EQ(s.run(script), 3) << "stops at question " << q << s.err();
      rows = s.rows(kChoiceX[c.format], kChoiceY[c.format], 10);
    }
    const std::string right = (c.format == 1 ? "EVENT" : "ANSWER") + k;
    int row = static_cast<int>(std::find(rows.begin(), rows.end(), right) - rows.begin());
    ASSERT_LT(row, 10) << right << " is not among the rows";
    script += "key";
    for (; cursor < row; ++cursor) script += " DOWN";
    for (; cursor > row; --cursor) script += " UP";
    script += " RETURN\n";
  }
  script += "key ESC\nsnap menu\nkey ESC\nkey RETURN\n";
  ASSERT_EQ(s.run(script), 0) << s.err();

  std::vector<std::string> counts(static_cast<size_t>(c.items), "0 0");
  std::fill(counts.begin(), counts.begin() + 10, "1 1");
  EXPECT_EQ(s.read(kResultFiles[c.format]), crlf(counts));

  Png menu = s.snap("menu");
  const bool narrow = c.items > 300;
  for (int n = 0; n < c.items; ++n)
    ASSERT_EQ(cell_fill(menu, n, narrow), n < 10 ? 10 : 6) << "cell " << n;
  if (c.items < 600) {
    EXPECT_EQ(cell_fill(menu, c.items, narrow), 8) << "no cell past the last item";
  }
  const std::string all =
      "完璧の" + std::string(c.items < 100 ? " " : "") + std::to_string(c.items);
  EXPECT_EQ(s.shown_at(274, 25, 4).back(), all);
}

INSTANTIATE_TEST_SUITE_P(Items, OwnChronology,
                         ::testing::Values(OwnCase{"Thirty_YearEntry", 30, 0},
                                           OwnCase{"Thirty_EventChoice", 30, 1},
                                           OwnCase{"Thirty_WordGroup", 30, 2},
                                           OwnCase{"SixHundred_YearEntry", 600, 0},
                                           OwnCase{"SixHundred_EventChoice", 600, 1},
                                           OwnCase{"SixHundred_WordGroup", 600, 2}),
                         test_support::CaseName());

// The range labels count the file's own items: a level of its own for each.
TEST(OwnChronologyLabels, TheRangesCountTheFilesItems) {
  Session s(false);
  s.write("jnenpyo.dat", chronology(30));
  s.write("recabc.rec",
          crlf({"taro", "22", "T", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  s.write("jnp.sys", "1 0 0 0 0 0 0 0");
  ASSERT_EQ(s.run("key RETURN\n" + command(3) + command(3) + "key ESC\nkey RETURN\n"), 0)
      << s.err();
  EXPECT_EQ(s.shown_at(274, 25, 4),
            (std::vector<std::string>{"最重要 10", "トップ 20", "完璧の 30"}));
}

}  // namespace

namespace {

// A chronology copied by hand over the one the records were kept on: told once on the terminal
// and in the window, and the directory left as it is.
TEST(HandCopiedChronology, IsToldOnceAndNothingIsChanged) {
  Session s(false);
  const std::vector<std::string> dir = {"--dir", s.path("L")};
  EXPECT_EQ(s.run("", dir), 3) << "the setup step, then the key screen waits";
  s.write("L/recabc.rec",
          crlf({"taro", "22", "T", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  s.write("L/arabc.rec", learner::lines_of(257, "1 1"));
  s.write("L/jnenpyo.dat", chronology(30));
  const std::string end = "key RETURN\nkey ESC\nkey RETURN\n";  // the record, 終了, the farewell

  ASSERT_EQ(s.run("key RETURN\n" + end, dir), 0) << s.err();
  EXPECT_NE(s.err().find("the chronology jnenpyo.dat was replaced by hand since the last start"),
            std::string::npos)
      << s.err();
  EXPECT_EQ(s.texts_at(130, 120, "  手で置き換えられています。"), 1);
  EXPECT_TRUE(s.read("L/jnenpyo.dat") == chronology(30));
  EXPECT_EQ(s.read("L/arabc.rec"), learner::lines_of(257, "1 1"));
  EXPECT_FALSE(s.exists("L/backup"));

  ASSERT_EQ(s.run(end, dir), 0) << s.err();
  EXPECT_EQ(s.err().find("replaced by hand"), std::string::npos) << "told once: " << s.err();
  EXPECT_EQ(s.texts_at(130, 120, "  手で置き換えられています。"), 0);
}

}  // namespace
