// SPDX-License-Identifier: GPL-2.0-or-later
// A whole set in each format: the first pass and its bookkeeping, the marks, the second pass in
// cycles, ESC in either pass, and what the set leaves for the record and the next set.
#include "question/drill.h"

namespace {

using drill::Drill;
using drill::level_rgb;
using drill::Mark;
using drill::row_top;
using drill::Shot;

const char* const kRetry = "text 1 20 62 4 0 \" 間違えました。入れ直して下さい。      \"";
const char* const kGood = "text 1 20 62 4 0 \" コヨミマスター  [ESC]で途中終了できます\"";

// The counts of the result file of the year-entry format, one "ask streak" per item.
std::vector<std::string> year_counts(int n) {
  std::vector<std::string> out;
  std::string file = kt::read_file("arabc.rec");
  for (size_t at = 0; out.size() < static_cast<size_t>(n) && at < file.size();) {
    size_t end = file.find("\r\n", at);
    if (end == std::string::npos) break;
    out.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

const char* result_file(int format) {
  return format == 0 ? "arabc.rec" : format == 1 ? "brabc.rec" : "crabc.rec";
}

bool is_o(const Mark& k) { return k.fill == 8 && k.ink.size() == 1 && k.ink.count(12); }
bool is_x(const Mark& k) { return k.fill == 12 && k.ink.size() == 1 && k.ink.count(13); }
bool is_triangle(const Mark& k) { return k.fill == 8 && k.ink.size() == 1 && k.ink.count(9); }

// The word-group question text and the answer tags lie in columns 46 to 74 of rows 5 to 15.
bool engine_text_cleared(const Shot& s) {
  for (int r = 5; r <= 15; ++r)
    if (s.row(r).size() > 45) return false;
  return true;
}

// A pixel of the background under the panel, where nothing is written on the text screen.
std::pair<int, int> background(const Shot& s) {
  for (int y = 350; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      if (s.at(x, y) == 0) return {x, y};
  ADD_FAILURE() << "no background pixel";
  return {0, 399};
}

class EachFormat : public Drill, public ::testing::WithParamInterface<int> {
 protected:
  int format() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return drill::format_name(p.param); });

TEST_P(EachFormat, AllRightAtTheFirstTryIsOneHundredWithoutASecondPass) {
  begin(format(), 4);
  m->ok_rate = 30;
  Shot end;
  rights(4).snap(end).esc();  // ESC at the continue question: had a second pass asked, it took it
  ASSERT_TRUE(phase());
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(m->ok_count, 4);
  EXPECT_EQ(m->ok_rate, 100);
  EXPECT_EQ(m->ques_abort, 1) << "back to the menu from the continue question";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(is_o(mark(end, i))) << "row " << i;
  EXPECT_EQ(end.palette[0], level_rgb(5, 5, 5));
  EXPECT_TRUE(engine_text_cleared(end));
  EXPECT_EQ(seen(), (std::vector<int>{2, 2, 2, 2}))
      << "taken by the set, raised once for the first try";
  if (format() == 0) {
    EXPECT_EQ(year_counts(4), (std::vector<std::string>{"1 1", "1 1", "1 1", "1 1"}));
  }
  EXPECT_NE(kt::read_file(result_file(format())), zero_counts(4)) << "recorded";
}

TEST_P(EachFormat, AWrongAnswerThenTheRightOneIsMissedAndComesBack) {
  begin(format(), 3);
  Shot wrong_shot, settled, redo, end;
  std::vector<std::pair<int, int>> asked;
  wrong()
      .snap(wrong_shot)
      .right()
      .snap(settled)
      .rights(2)
      .note(asked)
      .snap(redo)
      .right()
      .snap(end)
      .esc();
  ASSERT_TRUE(phase());

  // The X on fill 12 with the retry message; the question is asked again at once.
  EXPECT_TRUE(is_x(mark(wrong_shot, 0)));
  EXPECT_EQ(wrong_shot.ques_no, 0);
  auto messages = traced("text 1 20 62 ", 0, wrong_shot.trace_at);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), kRetry);
  // Right at last: the triangle stays, after the O and its message.
  EXPECT_TRUE(is_triangle(mark(settled, 0)));
  messages = traced("text 1 20 62 ", wrong_shot.trace_at, settled.trace_at);
  EXPECT_EQ(messages, std::vector<std::string>{kGood});

  // The second pass: only question 0, pointer 10, the changed background.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 10}}));
  EXPECT_EQ(redo.palette[0], level_rgb(12, 9, 2));
  auto [bx, by] = background(redo);
  EXPECT_EQ(redo.rgb(bx, by), level_rgb(12, 9, 2)) << "the background on screen";
  EXPECT_TRUE(is_o(mark(redo, 1)));
  EXPECT_TRUE(is_o(mark(redo, 2)));
  // Answered without a miss there: the O, and the screen as before.
  EXPECT_TRUE(is_o(mark(end, 0)));
  EXPECT_EQ(end.palette[0], level_rgb(5, 5, 5));
  EXPECT_EQ(end.rgb(bx, by), level_rgb(5, 5, 5));
  EXPECT_TRUE(engine_text_cleared(end));

  EXPECT_EQ(first_ok(), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(m->ok_rate, 66);
  EXPECT_EQ(seen(), (std::vector<int>{1, 2, 2}));
  if (format() == 0) {
    EXPECT_EQ(year_counts(3), (std::vector<std::string>{"1 0", "1 1", "1 1"}));
  }
}

TEST_P(EachFormat, CyclesAskTheMissedInOrderUntilNoneIsMissed) {
  begin(format(), 5);
  std::vector<std::pair<int, int>> asked;
  // First pass: 1, 2 and 4 missed.
  right().wrong().right().wrong().right().right().wrong().right();
  // Cycle 1: 2 is missed again; cycle 2: only 2.
  note(asked).right().note(asked).wrong().right().note(asked).right();
  note(asked).right();
  esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 10}, {2, 10}, {4, 10}, {2, 10}}));
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 0, 0, 1, 0}));
  EXPECT_EQ(m->ok_count, 2);
  EXPECT_EQ(m->ok_rate, 40);
  EXPECT_EQ(m->ques_abort, 1);
  EXPECT_EQ(seen(), (std::vector<int>{2, 1, 1, 2, 1}));
}

struct EscCase {
  const char* name;
  int rights_before;  // first-pass questions answered before ESC
  int ok_rate;
  std::vector<int> first_ok;
};
void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscInTheFirstPass : public Drill,
                          public ::testing::WithParamInterface<std::tuple<int, EscCase>> {};

TEST_P(EscInTheFirstPass, KeepsWhatWasCountedAndMarksNothing) {
  const auto& [format, c] = GetParam();
  begin(format, 4);
  m->ok_rate = 77;  // the last set's
  Shot end;
  rights(c.rights_before).esc();
  // Nothing more is asked: no second pass and no continue question.
  ASSERT_TRUE(phase());
  EXPECT_EQ(m->ques_abort, 1);
  EXPECT_EQ(m->ok_rate, c.ok_rate);
  EXPECT_EQ(m->ok_count, c.rights_before);
  EXPECT_EQ(first_ok(), c.first_ok);
  EXPECT_EQ(seen(), (std::vector<int>{1, 1, 1, 1})) << "taken by the set only";
  EXPECT_EQ(kt::read_file(result_file(format)), zero_counts(4)) << "not recorded";
  Shot after = shot();
  EXPECT_EQ(after.palette[0], level_rgb(5, 5, 5));
  EXPECT_TRUE(engine_text_cleared(after));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EscInTheFirstPass,
    ::testing::Combine(::testing::Values(0, 1, 2),
                       ::testing::Values(EscCase{"AtTheFirstQuestion", 0, 77, {0, 0, 0, 0}},
                                         EscCase{"AfterTwoRight", 2, 50, {1, 1, 0, 0}})),
    [](const auto& p) {
      return drill::format_name(std::get<0>(p.param)) + std::get<1>(p.param).name;
    });

TEST_P(EachFormat, EscInTheSecondPassKeepsTheFirstPassAndRaisesItsMarks) {
  begin(format(), 3);
  wrong().right().right().wrong().right();
  Shot redo;
  snap(redo).esc();  // at question 0; question 2 is not asked
  ASSERT_TRUE(phase());
  EXPECT_EQ(redo.palette[0], level_rgb(12, 9, 2)) << "ESC came in the second pass";
  EXPECT_EQ(redo.ques_no, 0);
  EXPECT_EQ(m->ques_abort, 1);
  EXPECT_EQ(first_ok(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(m->ok_count, 1);
  EXPECT_EQ(m->ok_rate, 33);
  EXPECT_EQ(seen(), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(kt::read_file(result_file(format())), zero_counts(3)) << "not recorded";
  Shot after = shot();
  EXPECT_EQ(after.palette[0], level_rgb(5, 5, 5));
  EXPECT_TRUE(engine_text_cleared(after));
}

TEST_F(Drill, TheRateIsTakenAgainstTheWholeSetAndTruncated) {
  const struct {
    int n;
    std::vector<int> missed;  // mis_now of each first-pass question so far
    int rate;
  } cases[] = {{10, {0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, 60},
               {3, {0, 1, 0}, 66},
               {7, {0, 0, 1, 0, 0, 0, 1}, 71},
               {7, {0, 1}, 14},
               {1, {1}, 0}};
  for (const auto& c : cases) {
    m->ques.q_count = static_cast<int16_t>(c.n);
    m->ok_count = 0;
    for (size_t q = 0; q < c.missed.size(); ++q) {
      m->ques_no = static_cast<int16_t>(q);
      m->mis_now = static_cast<int16_t>(c.missed[q]);
      m->cq_chk();
    }
    EXPECT_EQ(m->ok_rate, c.rate) << c.n << " questions";
  }
}

TEST_F(Drill, PhasesOfSetsCarryTheRateToTheNextSet) {
  // Twenty items, two exam sets: the second starts where the first stopped only after a good set.
  std::vector<kt::Item> its;
  for (int i = 0; i < 20; ++i) its.push_back(kt::item(i));
  write_data(its);
  begin(0, 20);
  rights(10).keys({pc98::K_RETURN});  // 続ける
  std::vector<std::pair<int, int>> asked;
  note(asked).esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(m->ok_rate, 100) << "kept from the first set: ESC at the first question";
  EXPECT_EQ(m->ques.q_item[0], 10) << "the second set went on after a set above 60";
}

}  // namespace
