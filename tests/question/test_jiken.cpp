// SPDX-License-Identifier: GPL-2.0-or-later
// The event-choice format: the table in the set's order, greyed events, the keys that choose,
// the cursor carried from question to question, the mouse, and the second pass's table.
#include <algorithm>

#include "question/drill.h"
#include "support/params.h"

namespace {

using drill::Drill;
using drill::event;
using drill::Mark;
using drill::row_top;
using drill::Shot;

int table_y(int r) { return NenpyouPanel::TABLE_TOP + 20 * r; }

// The table row whose text is drawn in colour (4 shown, 8 greyed) in the shot.
bool table_ink(const Shot& s, int r, int colour) {
  return s.has(colour, 360, table_y(r), 620, table_y(r) + 15);
}
bool event_ink(const Shot& s, int i) { return s.has(4, 72, row_top(i) + 2, 347, row_top(i) + 20); }

std::string table_text(int r, int colour, int i) {
  return "text 1 367 " + std::to_string(table_y(r)) + " " + std::to_string(colour) + " 0 \"" +
         event(i) + "\"";
}

class EventChoice : public Drill {
 protected:
  int row_of(int q) const {
    for (int r = 0; r < m->ques.count(); ++r)
      if (m->sel_order[r] == q) return r;
    return -1;
  }
};

TEST_F(EventChoice, TheTableShowsTheSetInItsOrderAndARightChoiceIsPlacedAndGreyed) {
  begin(1, 4);
  Shot start, placed;
  snap(start).right().snap(placed).rights(3).esc();
  ASSERT_TRUE(phase());
  for (int r = 0; r < 4; ++r) {
    int q = start.sel_order[r];
    EXPECT_EQ(count(table_text(r, 4, q), 0, start.trace_at), 1u) << "row " << r;
    EXPECT_TRUE(table_ink(start, r, 4));
  }
  for (int r = 4; r < 10; ++r)
    EXPECT_FALSE(table_ink(start, r, 4) || table_ink(start, r, 8)) << "row " << r;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(event_ink(start, i)) << "the events wait in the table";

  int r0 = row_of(0);
  EXPECT_EQ(m->put_row[0], r0);
  EXPECT_TRUE(table_ink(placed, r0, 8));
  EXPECT_FALSE(table_ink(placed, r0, 4)) << "greyed over";
  EXPECT_TRUE(event_ink(placed, 0));
  EXPECT_EQ(count("text 1 73 99 4 0 \"E0\"", start.trace_at, placed.trace_at), 1u);
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(EventChoice, ChoosingAGreyedEventIsWrong) {
  begin(1, 3);
  right();
  step([this] {
    for (uint8_t k : to_row(row_of(0))) pc98::input().key(k, 0);
  });
  Shot wrong;
  snap(wrong).right().rights(1).right().esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(wrong.ques_no, 1);
  Mark x = mark(wrong, 1);
  EXPECT_EQ(x.fill, 12);
  EXPECT_TRUE(x.ink.count(13));
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 0, 1}));
}

struct ChooseCase {
  const char* name;
  uint8_t key;
};
void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.name; }

class ChoosingKeys : public EventChoice, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(ChoosingKeys, ChooseTheRowUnderTheCursorLikeReturn) {
  begin(1, 2);
  uint8_t key = GetParam().key;
  step([this, key] {
    for (uint8_t k : to_row(right_row(), key)) pc98::input().key(k, 0);
  });
  rights(1).esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1}));
  EXPECT_EQ(m->put_row[0], row_of(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, ChoosingKeys,
                         ::testing::Values(ChooseCase{"Return", pc98::K_RETURN},
                                           ChooseCase{"Del", pc98::K_DEL},
                                           ChooseCase{"Bs", pc98::K_BS},
                                           ChooseCase{"HomeClr", pc98::K_HOME},
                                           ChooseCase{"Help", pc98::K_HELP},
                                           ChooseCase{"TenKeyMinus", pc98::K_KP_MINUS}),
                         test_support::CaseName());

TEST_F(EventChoice, TheCursorStartsOnTheRowChosenLastAndStaysAfterAMiss) {
  begin(1, 4);
  Shot next, after_miss;
  int r0 = -1;
  right().snap(next).step([&] {
    r0 = m->sel_row;
    pc98::input().key(pc98::K_RETURN, 0);  // the row of question 0's event: wrong for question 1
  });
  snap(after_miss).right().rights(2).right().esc();
  ASSERT_TRUE(phase());
  ASSERT_GE(r0, 0);
  EXPECT_EQ(r0, row_of(0));
  // The tag at column 46, one text row per table row from row 7.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(next.tag(7 + r), r == r0 ? '>' : ' ') << "row " << r;
  EXPECT_EQ(after_miss.ques_no, 1);
  EXPECT_EQ(after_miss.tag(7 + r0), '>') << "the cursor stays after a wrong choice";
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 0, 1, 1}));
}

TEST_F(EventChoice, TheCursorStopsAtTheFirstAndLastRows) {
  begin(1, 3);
  int up = -1, down = -1;
  keys({pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_LEFT, pc98::K_RIGHT,
        pc98::K_ESC});
  ASSERT_TRUE(phase());
  down = m->sel_row;
  m->ques_abort = 0;
  keys({pc98::K_UP, pc98::K_UP, pc98::K_UP, pc98::K_UP, pc98::K_ESC});
  ASSERT_TRUE(phase());
  up = m->sel_row;
  EXPECT_EQ(down, 2);
  EXPECT_EQ(up, 0);
}

TEST_F(EventChoice, TheSecondPassPutsTheMissedEventsBackInTheirRows) {
  // Missed: 1 (level 1) and 3 (level 0); settled: 0 and 2.
  begin(1, 4);
  Shot before, redo;
  right().wrong().right().right().wrong().snap(before).right().snap(redo).right().right().esc();
  ASSERT_TRUE(phase());
  const int r1 = m->put_row[1], r3 = m->put_row[3];
  EXPECT_EQ(r1, row_of(1));
  EXPECT_EQ(r3, row_of(3));
  EXPECT_EQ(redo.ques_no, 1);
  // Question 3 greyed as it is settled, then both missed events back in colour 4.
  EXPECT_EQ(
      traced("text 1 367 ", before.trace_at, redo.trace_at),
      (std::vector<std::string>{table_text(r3, 8, 3), table_text(r1, 4, 1), table_text(r3, 4, 3)}));
  for (int q : {0, 2}) {
    EXPECT_TRUE(table_ink(redo, m->put_row[q], 8)) << "question " << q << " stays greyed";
    EXPECT_FALSE(table_ink(redo, m->put_row[q], 4));
    EXPECT_TRUE(event_ink(redo, q));
  }
  for (int q : {1, 3}) {
    EXPECT_TRUE(table_ink(redo, m->put_row[q], 4)) << "question " << q << " can be chosen again";
    EXPECT_FALSE(event_ink(redo, q));
  }
  EXPECT_EQ(redo.at(200, row_top(1) + 12), 8);
  EXPECT_EQ(redo.at(200, row_top(3) + 12), 7) << "the colour of the most important items";
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(EventChoice, EscAfterAWrongChoiceLeavesTheTriangleAndTheRetryMessage) {
  begin(1, 2);
  wrong().esc();
  ASSERT_TRUE(phase());
  Mark t = mark(shot(), 0);
  EXPECT_EQ(t.fill, 8);
  EXPECT_EQ(t.ink.size(), 1u);
  EXPECT_TRUE(t.ink.count(9));
  auto messages = traced("text 1 20 62 ");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "text 1 20 62 4 0 \" 間違えました。入れ直して下さい。      \"");
  EXPECT_TRUE(traced("text 1 73 ").empty()) << "no event placed";
  EXPECT_EQ(traced("text 1 367 ").size(), 2u) << "nothing greyed: only the table's first drawing";
  EXPECT_EQ(m->ques_abort, 1);
}

// Items of one year: the year alone cannot tell their events apart, so any open one is right
// for any question of that year.
class SameYear : public EventChoice {
 protected:
  // Five items; those listed take the year of the first of them.
  void begin_with(std::vector<int> same) {
    std::vector<kt::Item> its;
    for (int i = 0; i < 5; ++i) {
      kt::Item it = kt::item(i, i % 3, i % 3);
      bool shared = std::find(same.begin(), same.end(), i) != same.end();
      it.year = drill::kYears[shared ? same.front() : i];
      its.push_back(it);
    }
    write_data(its);
    begin(1, 5);
  }
  // Items 2 (level 2) and 3 (level 0), of 1192.
  void SetUp() override {
    EventChoice::SetUp();
    begin_with({2, 3});
  }
  // The table row where item i's event stands: its question's row, as questions may trade.
  int row_of_item(int i) const { return row_of(question_of(i)); }
  int question_of(int i) const {
    for (int q = 0; q < m->ques.count(); ++q)
      if (m->ques.q_item[q] == i) return q;
    return -1;
  }
  // Choose the row of item i's event, wherever it stands now.
  void event_of(int i) {
    step([this, i] {
      for (uint8_t k : to_row(row_of_item(i))) pc98::input().key(k, 0);
    });
  }
  // The table row of question q in a shot.
  static int row_in(const Shot& s, int q) {
    for (int r = 0; r < SEL_ORDER_MAX; ++r)
      if (s.sel_order[r] == q) return r;
    return -1;
  }
  static bool is_o(const Mark& k) { return k.fill == 8 && k.ink.size() == 1 && k.ink.count(12); }
  static bool is_x(const Mark& k) { return k.fill == 12 && k.ink.count(13); }
};

TEST_F(SameYear, TheOtherEventFirstIsRightAndBothArePlacedAndGreyed) {
  Shot start, placed, end;
  right().right().snap(start);
  event_of(3);
  snap(placed).right().right().snap(end).esc();
  ASSERT_TRUE(phase());
  const int row2 = row_in(start, 2), row3 = row_in(start, 3);
  ASSERT_GE(row2, 0);
  ASSERT_GE(row3, 0);
  EXPECT_TRUE(is_o(mark(placed, 2)));
  EXPECT_TRUE(is_o(mark(end, 3)));
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1, 1, 1})) << "no wrong try";
  // Row 2 holds item 3's event and row 3 item 2's, each greyed where it stood.
  EXPECT_EQ(traced("text 1 367 ", start.trace_at, end.trace_at),
            (std::vector<std::string>{table_text(row3, 8, 3), table_text(row2, 8, 2),
                                      table_text(m->put_row[4], 8, 4)}));
  auto placed_in = [](int i, const char* event) {
    return "text 1 73 " + std::to_string(row_top(i) + 3) + " 4 0 \"" + event + "\"";
  };
  EXPECT_EQ(traced("text 1 73 ", start.trace_at, end.trace_at),
            (std::vector<std::string>{placed_in(2, "E3"), placed_in(3, "E2"), placed_in(4, "E4")}));
  for (int r : {row2, row3}) {
    EXPECT_TRUE(table_ink(end, r, 8)) << "row " << r;
    EXPECT_FALSE(table_ink(end, r, 4)) << "row " << r;
  }
  EXPECT_EQ(m->put_row[2], row3);
  EXPECT_EQ(m->put_row[3], row2);
  // The event cells follow their events' levels: item 3 is of level 0.
  EXPECT_EQ(start.at(200, row_top(2) + 12), 8);
  EXPECT_EQ(start.at(200, row_top(3) + 12), 7);
  EXPECT_EQ(placed.at(200, row_top(2) + 12), 7);
  EXPECT_EQ(placed.at(200, row_top(3) + 12), 8);
  // Recorded as the exam set it is: both items right at the first try.
  for (int item : {2, 3}) {
    EXPECT_EQ(m->ask_count[item], 1) << "item " << item;
    EXPECT_EQ(m->ok_streak[item], 1) << "item " << item;
  }
}

TEST_F(SameYear, AGreyedEventOfTheSameYearIsStillWrong) {
  Shot wrong;
  right().right();
  event_of(3);
  event_of(3);                                // placed a moment ago
  snap(wrong).right().right().right().esc();  // the last in the second pass
  ASSERT_TRUE(phase());
  EXPECT_EQ(wrong.ques_no, 3);
  EXPECT_TRUE(is_x(mark(wrong, 3)));
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1, 0, 1}));
  EXPECT_EQ(m->ok_streak[2], 0) << "the item of the question missed";
  EXPECT_EQ(m->ok_streak[3], 1);
}

TEST_F(SameYear, SecondPassCyclesAfterATradeRestoreTheRightRows) {
  // Question 2 takes item 3's event; question 3, now item 2, is missed and missed again in the
  // first cycle of the second pass.
  Shot start, cycle1, cycle2;
  right().right().snap(start);
  event_of(3);
  wrong().right().right().snap(cycle1).wrong().right().snap(cycle2).right().esc();
  ASSERT_TRUE(phase());
  const int row2 = row_in(start, 2), row3 = row_in(start, 3);
  EXPECT_EQ(cycle1.ques_no, 3);
  EXPECT_EQ(cycle2.ques_no, 3);
  for (const Shot* s : {&cycle1, &cycle2}) {
    EXPECT_TRUE(table_ink(*s, row2, 4)) << "item 2's event open again where it stood";
    EXPECT_FALSE(table_ink(*s, row2, 8));
    EXPECT_TRUE(table_ink(*s, row3, 8)) << "item 3's event stays placed";
    EXPECT_TRUE(event_ink(*s, 2));
    EXPECT_FALSE(event_ink(*s, 3));
    EXPECT_EQ(s->at(200, row_top(3) + 12), 8) << "the cell of item 2, level 2";
  }
  EXPECT_EQ(traced("text 1 367 ", cycle1.trace_at, cycle2.trace_at),
            (std::vector<std::string>{table_text(row2, 8, 2), table_text(row2, 4, 2)}));
  EXPECT_EQ(m->put_row[3], row2);
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1, 0, 1}));
  EXPECT_EQ(m->ok_streak[2], 0);
  EXPECT_EQ(m->ok_streak[3], 1);
}

TEST_F(SameYear, ThreeEventsOfOneYearInAnyOrder) {
  begin_with({1, 2, 3});
  Shot start;
  right().snap(start);
  event_of(3);
  event_of(1);
  event_of(2);
  right().esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(std::vector<int>(m->ques.q_item, m->ques.q_item + 5),
            (std::vector<int>{0, 3, 1, 2, 4}));
  for (int q = 0; q < 5; ++q) {
    EXPECT_EQ(m->sel_order[m->put_row[q]], q) << "question " << q << " was placed from its own row";
    EXPECT_EQ(m->put_row[q], row_in(start, m->ques.q_item[q])) << "where its event stood";
  }
}

TEST_F(EventChoice, EitherMouseButtonChoosesTheRowUnderThePointer) {
  begin(1, 3);
  m->mouse_on = 1;
  // The scan puts the pointer on the cursor's row; 20 units a row.
  auto click = [this](int button) {
    return [this, button] {
      pc98::input().mouse_motion(0, 20 * (right_row() - m->sel_row));
      pc98::input().mouse_button(button, true);
    };
  };
  auto release = [](int button) { return [button] { pc98::input().mouse_button(button, false); }; };
  step(click(1))
      .step(release(1))
      .step(click(0))
      .step(release(0))
      .step(click(1))
      .step(release(1))
      .esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 1, 1}));
}

}  // namespace
