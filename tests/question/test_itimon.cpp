// SPDX-License-Identifier: GPL-2.0-or-later
// The word-group format: five choices shuffled at every asking, the question text in the
// narrowed text window, repeated wrong choices, and the cursor carried over from an
// event-choice set.
#include "pc98/textscreen.h"
#include "question/drill.h"
#include "ui/kgi.h"

namespace {

using drill::Drill;
using drill::Mark;
using drill::Shot;

// Index 4 is the answer and 0 to 3 are the group's words, so choice(1, 2) gives "W1c" and
// choice(1, 4) gives "A1".
std::string choice(int q, int c) {
  return c == 4 ? "A" + std::to_string(q) : "W" + std::to_string(q) + char('a' + c);
}

// The exact trace line of one choice drawn in colour 4, with rows 20 units apart: row 3 is
// expected at y 260.
std::string choice_line(int r, const std::string& text) {
  return "text 1 370 " + std::to_string(200 + 20 * r) + " 4 0 \"" + text + "\"";
}

// Copies just the leading CHOICE_MAX entries, because the array is shared with the event-choice
// format, whose sets can have more rows.
std::vector<int> arrangement(const Shot& s) {
  return std::vector<int>(s.sel_order, s.sel_order + CHOICE_MAX);
}

// Nothing of colour 4 left in the choice box.
bool choices_cleared(const Shot& s) { return !s.has(4, 354, 178, 630, 306); }

using WordGroup = Drill;

// Question 0 is missed once and then answered, so it comes round again after question 1. That
// gives three askings to compare, plus one retry that must not reshuffle.
TEST_F(WordGroup, TheChoicesAreShuffledAtEveryAskingAlsoInTheSecondPass) {
  begin(2, 2);
  Shot first, retry, second, again;
  snap(first)
      .wrong()
      .snap(retry)
      .later(1000)
      .right()
      .snap(second)
      .later(1000)
      .right()
      .snap(again)
      .right()
      .esc();
  ASSERT_TRUE(phase());
  ASSERT_EQ(again.ques_no, 0) << "question 0 in the second pass";
  // Each asking draws its own arrangement, the answer among the group's words.
  const struct {
    // Each asking is checked on the trace lines between from and its own shot. For question 1 the
    // range opens at the retry shot, just before the answer that leads to it, so question 0's rows
    // are left out.
    const Shot* s;
    int q;
    size_t from;
  } askings[] = {{&first, 0, 0}, {&second, 1, retry.trace_at}, {&again, 0, second.trace_at}};
  for (const auto& a : askings) {
    std::vector<std::string> want;
    for (int r = 0; r < CHOICE_MAX; ++r)
      want.push_back(choice_line(r, choice(a.q, a.s->sel_order[r])));
    EXPECT_EQ(traced("text 1 370 ", a.from, a.s->trace_at), want) << "question " << a.q;
  }
  EXPECT_TRUE(traced("text 1 370 ", first.trace_at, retry.trace_at).empty())
      << "the rows stay while it is asked";
  EXPECT_NE(arrangement(first), arrangement(second));
  EXPECT_NE(arrangement(first), arrangement(again)) << "a new arrangement for the second pass";
}

// wrong_row() depends on where the answer stands, so it is worked out inside the step, once the
// question has been arranged. Both tries hit the same row because a miss keeps the arrangement.
TEST_F(WordGroup, TheSameWrongRowTwiceGivesTwoMarksAndTwoBuzzes) {
  begin(2, 2);
  m->sound_on = 1;
  Shot second;
  int rows[2] = {-1, -1};
  auto wrong_noted = [&](int k) {
    return [this, &rows, k] {
      rows[k] = wrong_row();
      for (uint8_t c : to_row(rows[k])) pc98::input().key(c, 0);
    };
  };
  step(wrong_noted(0)).step(wrong_noted(1)).right().snap(second).right().right().esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_EQ(count("text 1 12 99 13 0 \"X\"", 0, second.trace_at), 2u);
  // Three such tones belong to one wrong answer, hence six for two.
  EXPECT_EQ(count("tone 100 40", 0, second.trace_at), 6u) << "the wrong-answer pattern twice";
  Mark t = mark(second, 0);
  EXPECT_EQ(t.fill, 8);
  // A single ink colour besides the fill means nothing of the X drawn earlier is left under the
  // triangle.
  EXPECT_EQ(t.ink.size(), 1u);
  EXPECT_TRUE(t.ink.count(9)) << "the triangle at the end";
  EXPECT_EQ(first_ok(), (std::vector<int>{0, 1}));
}

TEST_F(WordGroup, ACursorLeftOnRowEightByAnEventSetStartsOnRowFour) {
  begin(1, 10);
  // Ten ups reach row 0 from any row of the ten-row table, then eight downs reach row 8.
  std::vector<uint8_t> to_eight(10, pc98::K_UP);
  to_eight.insert(to_eight.end(), 8, pc98::K_DOWN);
  to_eight.push_back(pc98::K_ESC);
  keys(to_eight);
  ASSERT_TRUE(phase());
  ASSERT_EQ(m->sel_row, 8);
  // Esc left the abort flag set, and phase() does not reset it. begin() is not called again
  // either, so the cursor row carries over.
  m->ques_abort = 0;
  KGI().screen_0();
  m->cn_command(5);  // 設問形式: to the word group
  ASSERT_EQ(m->ques_form, 2);

  Shot start, chosen;
  int row = -1;
  snap(start).keys({pc98::K_RETURN}).step([&] {
    row = m->sel_row;
    chosen = shot();
    pc98::input().key(pc98::K_ESC, 0);
  });
  ASSERT_TRUE(phase());
  // Text rows are 20 units high, so the choice at y 200 lies on text row 11 and the last of the
  // five on row 15.
  EXPECT_EQ(start.tag(11 + 4), '>') << "the tag on the last row from the start";
  for (int r = 0; r < 4; ++r) EXPECT_EQ(start.tag(11 + r), ' ');
  EXPECT_EQ(row, 4);
  // The shuffle may put the answer on the last row. Return is then right and question 1 follows;
  // otherwise question 0 is still being asked.
  const bool right = start.sel_order[4] == 4;
  EXPECT_EQ(chosen.ques_no, right ? 1 : 0);
}

TEST_F(WordGroup, TheQuestionTextWrapsInsideTheQuestionBox) {
  std::vector<kt::Item> its = {kt::item(0), kt::item(1)};
  its[0].itimon = pc98::to_sjis("中大兄皇子と中臣鎌足が倒した豪族は誰か答えよ");  // 22 full-width
  // The data file has to be rewritten before begin(), which loads it.
  write_data(its);
  begin(2, 2);
  Shot long_text, short_text, end;
  snap(long_text).right().snap(short_text).right().snap(end).esc();
  ASSERT_TRUE(phase());
  const std::string margin(46, ' ');
  // The window is 28 columns wide and takes 14 full-width characters a row, so the 22 split into
  // 14 and 8.
  EXPECT_EQ(long_text.row(5), margin + "中大兄皇子と中臣鎌足が倒した");
  EXPECT_EQ(long_text.row(6), margin + "豪族は誰か答えよ");
  for (int r : {1, 2, 3, 4, 7, 8, 9, 10}) EXPECT_EQ(long_text.row(r), "") << "row " << r;
  EXPECT_EQ(short_text.row(5), margin + "Q1");
  EXPECT_EQ(short_text.row(6), "") << "the window cleared for the next question";
  EXPECT_EQ(end.row(5), "") << "the text screen cleared after the set";
}

TEST_F(WordGroup, TheQuestionTextIsWhiteAndTheWindowIsWholeAgain) {
  begin(2, 1);
  bool checked = false;
  step([&] {
    // cell() counts from 0, so this is column 47 of row 5, the first cell of the question text.
    const pc98::text::Cell& c = pc98::text::cell(46, 4);
    EXPECT_EQ(c.ch, 'Q');
    // The mask drops the other attribute bits, so the test covers colour and reverse alone.
    EXPECT_EQ(c.attr & (pc98::text::A_COLOUR | pc98::text::A_REVERSE), 7);
    pc98::text::Rect w = pc98::text::window_rect();
    EXPECT_EQ(std::vector<int>({w.left, w.top, w.right, w.bottom}),
              (std::vector<int>{0, 0, 79, 19}));
    checked = true;
    pc98::input().key(pc98::K_ESC, 0);
  });
  ASSERT_TRUE(phase());
  EXPECT_TRUE(checked);
}

TEST_F(WordGroup, EscClearsTheChoicesAndLeavesTheTriangleAfterAMiss) {
  begin(2, 2);
  Shot asking;
  snap(asking).wrong().esc();
  ASSERT_TRUE(phase());
  // Shows that the box did hold ink in colour 4 while asking, without which the check after Esc
  // would prove nothing.
  EXPECT_FALSE(choices_cleared(asking));
  Shot after = shot();
  EXPECT_TRUE(choices_cleared(after));
  Mark t = mark(after, 0);
  EXPECT_EQ(t.fill, 8);
  EXPECT_TRUE(t.ink.count(9));
  EXPECT_EQ(m->ques_abort, 1);
}

}  // namespace
