// SPDX-License-Identifier: GPL-2.0-or-later
// Which items form the next set: the walk order, the exam rule and the practice rule.
#include <algorithm>
#include <functional>
#include <memory>

#include "data/np_dat.h"
#include "koyomi_test.h"
#include "support/params.h"

namespace {

// When `to` is below `from` the loop never runs and the result is empty.
std::vector<int> range(int from, int to) {  // from..to inclusive
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Copies only the first q_count entries, so whatever lies in q_item beyond the set never enters a
// comparison. A count of 0 gives an empty vector.
std::vector<int> current_set(const DataSet& s) {
  return std::vector<int>(s.ques.q_item, s.ques.q_item + s.ques.q_count);
}

// Marks a set as recorded: the first `right` of its items answered right at the first try.
void record(DataSet& s, int right) {
  // Works on the set that is in s.ques now, so it has to run before the next set is built.
  for (int q = 0; q < s.ques.q_count; ++q) {
    int item = s.ques.q_item[q];
    ++s.ask_count[item];
    // A miss drops the streak to 0 instead of lowering it by one. With a first set of 0..9 and
    // right = 7, items 0..6 end with streak 1 and items 7..9 with streak 0, and all ten have
    // ask_count 1.
    s.ok_streak[item] = q < right ? s.ok_streak[item] + 1 : 0;
  }
}

// One set to build and what it must hold. last_score is passed on only when exam is true, so
// practice steps carry a 0 that nothing reads. An empty `expected` also means that no_ques has to
// be 1.
struct Step {
  bool exam;
  int last_score;
  std::vector<int> expected;
  std::function<void(DataSet&)> after;  // what the set left behind
};

// One test case. The steps share a single DataSet and run in order, so the second step sees the
// walk position and the record the first one left.
struct OrderCase {
  const char* name;
  int items;
  std::function<void(DataSet&)> setup;
  std::vector<Step> steps;
};
// GoogleTest finds this overload by argument lookup and shows the case's name in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SetBuilders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SetBuilders, TakeTheItemsInOrder) {
  const OrderCase& c = GetParam();
  auto s = std::make_unique<DataSet>();
  s->item_count = static_cast<int16_t>(c.items);
  // Mode 0 keeps the file order, so the expected lists can be written directly as item numbers.
  s->walk.getarr(0, c.items);
  // Both positions are reset before setup runs, so a case can place its own resume point in
  // walk_saved.
  s->walk_pos = s->walk_saved = 0;
  if (c.setup) c.setup(*s);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& st = c.steps[i];
    if (st.exam)
      s->ds_set_siken(st.last_score);
    else
      s->ds_set_rensyu();
    // Comparing vectors checks length, order and repeated items at once. The message counts sets
    // from 1.
    EXPECT_EQ(current_set(*s), st.expected) << "set " << i + 1;
    EXPECT_EQ(s->no_ques, st.expected.empty() ? 1 : 0) << "set " << i + 1;
    EXPECT_GE(s->walk_pos, 0);
    // With no items the bound becomes 1, so the position must be 0; a bound of 0 could never hold
    // together with the check above.
    EXPECT_LT(s->walk_pos, std::max(c.items, 1));
    // Runs after the checks on this set and before the next one is built, which is how a recorded
    // result influences the following step.
    if (st.after) st.after(*s);
  }
}

// Gives items a record by hand. ask_count becomes 1 even for streak 0, which makes the item one
// that was asked and missed rather than one never asked. A later call for the same item replaces
// the earlier streak.
void streaks(DataSet& s, std::initializer_list<std::pair<int, int>> items_streaks) {
  for (auto [item, streak] : items_streaks) {
    s.ok_streak[item] = static_cast<int16_t>(streak);
    s.ask_count[item] = 1;
  }
}

// Items of era 1 are not selected: only the even items of 50 are selectable (25 of them).
void even_items_only(DataSet& s) {
  // Even items get era 0 and odd items era 1. The 50 matches the item count of the case that uses
  // this setup.
  for (int i = 0; i < 50; ++i) s.item_jidai[i] = static_cast<int16_t>(i % 2);
  s.jidai_on[1] = 0;
}

// Steps by two from `from`, so `from` itself must be even. evens(0, 18) gives exactly the ten
// items of one set.
std::vector<int> evens(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; i += 2) out.push_back(i);
  return out;
}

// The exam cases fix the border between scores: 60 restarts, 61 and 70 resume. After 0..9 with
// seven right, item 9 was missed, so a score of 70 resumes at 9 and goes on with 10..18. With six
// right and a score of 60, the restart takes the missed 6..9 first, then the new 10..15, while
// 0..5 with streak 1 are put off. Practice over 25 selectable items takes ten, ten, then the last
// five plus 0..8, and carries on from 10.
INSTANTIATE_TEST_SUITE_P(Rules, SetBuilders,
                         ::
                             testing::Values(OrderCase{"FirstExamSetIsTheFirstTenItems",
                                                       30,
                                                       nullptr,
                                                       {{true, 0, range(0, 9), nullptr}}},
                                             OrderCase{
                                                 "FirstExamSetStartsAtZeroWhateverTheLastScore",
                                                 30,
                                                 [](DataSet& s) { s.walk_saved = 0; },
                                                 {{true, 100, range(0, 9), nullptr}}},
                                             OrderCase{
                                                 "AfterSeventyTheExamResumesWithTheLastItemExamined",
                                                 30,
                                                 nullptr,
                                                 {{true,
                                                   0, range(0, 9), [](DataSet& s) { record(s, 7); }},
                                                  {true, 70, join({9}, range(10, 18)), nullptr}}},
                                             OrderCase{
                                                 "AfterSeventyAPassedLastItemIsNotTakenAgain",
                                                 30,
                                                 nullptr,
                                                 {{true,
                                                   0, range(0, 9), [](DataSet& s) { record(s, 10); }},
                                                  {true, 70, range(10, 19), nullptr}}},
                                             OrderCase{
                                                 "AfterSixtyTheExamRestartsWithTheMissedItems",
                                                 30,
                                                 nullptr,
                                                 {{true,
                                                   0, range(0, 9), [](DataSet& s) { record(s, 6); }},
                                                  {true, 60, join(range(6, 9), range(10, 15)),
                                                   nullptr}}},
                                             OrderCase{
                                                 "NearTheEndTheSetWrapsToTheStart",
                                                 30,
                                                 [](DataSet& s) { s.walk_saved = 25; },
                                                 {{true, 61, join(range(25, 29), range(0, 4)),
                                                   nullptr}}},
                                             OrderCase{"TheThirdPassTakesItemsOneStepShort",
                                                       12,
                                                       [](DataSet& s) {
                                                         // Starts with all twelve items at streak 1; the next
                                                         // call then overrides three of them.
                                                         for (int i = 0; i < 12; ++i)
                                                           streaks(s, {{i, 1}});
                                                         // Items 3 and 7 are now missed and item 5 has
                                                         // reached streak 2, so it is left out. The set takes
                                                         // 3 and 7 first, then the streak-1 items in walk
                                                         // order: 0, 1, 2, 4, 6, 8, 9, 10. That makes ten,
                                                         // and item 11 no longer fits.
                                                         streaks(s, {{3, 0}, {7, 0}, {5, 2}});
                                                       },
                                                       {{true,
                                                         0,
                                                         {3, 7, 0, 1, 2, 4, 6, 8, 9, 10},
                                                         nullptr}}},
                                             OrderCase{
                                                 "AResumedSetTakesAnItemOneStepShortBeforeTheResumePointLast",
                                                 8,
                                                 [](DataSet& s) {
                                                   // Only item 0 has a streak of 1; items 1..7 have no
                                                   // record, so they are taken before it.
                                                   streaks(s, {{0, 1}});
                                                   // The walk starts at 4, runs to 7, wraps to 1..3 and
                                                   // picks up item 0 in the last pass. With eight items
                                                   // the set stays below ten, as an exam takes no item
                                                   // twice.
                                                   s.walk_saved = 4;
                                                 },
                                                 {{true, 61, {4, 5, 6, 7, 1, 2, 3, 0}, nullptr}}},
                                             OrderCase{"EveryItemPassedGivesAnEmptySet",
                                                       12,
                                                       [](DataSet& s) {
                                                         // A streak of 2 counts as passed, so the exam finds
                                                         // nothing and sets no_ques. The practice step that
                                                         // follows still gets 0..9 from the same data,
                                                         // because practice does not look at streaks.
                                                         for (int i = 0; i < 12; ++i)
                                                           streaks(s, {{i, 2}});
                                                       },
                                                       {{true, 0, {}, nullptr},
                                                        {false, 0, range(0, 9), nullptr}}},
                                             OrderCase{"PracticeRunsOnAndWrapsOnce",
                                                       50,
                                                       even_items_only,
                                                       {{false, 0, evens(0, 18), nullptr},
                                                        {false, 0, evens(20, 38), nullptr},
                                                        {false, 0,
                                                         join(evens(40, 48), evens(0, 8)), nullptr},
                                                        {false, 0, evens(10, 28), nullptr}}},
                                             OrderCase{
                                                 "PracticeIgnoresTheRecord",
                                                 12,
                                                 [](DataSet& s) { streaks(s, {{1, 2}}); },
                                                 {{false, 0, range(0, 9), nullptr}}},
                                             OrderCase{
                                                 "PracticeOverFewerThanTenItemsTakesThemAgainAfterTheWrap",
                                                 5,
                                                 nullptr,
                                                 {{false, 0, join(range(0, 4), range(0, 4)),
                                                   nullptr}}},
                                             OrderCase{
                                                 "NothingSelectableGivesEmptySets",
                                                 20,
                                                 [](DataSet& s) {
                                                   // The reference matters: it switches off the flags
                                                   // in the DataSet itself, not copies. With nothing to
                                                   // select, the builders must still end, and the
                                                   // `after` checks expect walk_pass to stop at 2 for
                                                   // practice and 3 for the exam.
                                                   for (auto& on : s.jidai_on) on = 0;
                                                 },
                                                 {{false,
                                                   0,
                                                   {},
                                                   [](DataSet& s) { EXPECT_EQ(s.walk_pass, 2); }},
                                                  {true,
                                                   0,
                                                   {},
                                                   [](DataSet& s) { EXPECT_EQ(s.walk_pass, 3); }}}},
                                             OrderCase{"NoItemsAtAll",
                                                       0,
                                                       nullptr,
                                                       {{true, 100, {}, nullptr},
                                                        {false, 0, {}, nullptr}}},
                                             OrderCase{"AWalkPositionBeyondTheItemsRestartsAtZero",
                                                       10,
                                                       [](DataSet& s) { s.walk_saved = 500; },
                                                       {{true, 100, range(0, 9), nullptr}}}),
                         test_support::CaseName());

// ---- walk order

class WalkOrder : public ::testing::Test {
 protected:
  // Boots on the fake host because the random order depends on its clock, which the tests move by
  // hand.
  void SetUp() override { pc98::boot(&host); }
  std::vector<int> order(const Array& a, int n) { return std::vector<int>(a.order, a.order + n); }
  test_support::FakeHost host;
};

TEST_F(WalkOrder, FileOrderUnlessModeIsOne) {
  for (int mode : {0, 2, -1}) {
    auto a = std::make_unique<Array>();
    // Leaves a mark in `seen` so that the last check of the loop can show that getarr() clears it.
    a->seen[4] = 1;
    a->getarr(mode, 8);
    EXPECT_EQ(order(*a, 8), range(0, 7)) << mode;
    EXPECT_EQ(a->seen[4], 0);
  }
}

TEST_F(WalkOrder, ARandomOrderIsAPermutationFixedByTheSecond) {
  // Two separate arrays, so the first order is still there to compare after the second has been
  // rebuilt.
  auto a = std::make_unique<Array>(), b = std::make_unique<Array>();
  a->getarr(1, 257);
  host.now += 500;  // the same second
  b->getarr(1, 257);
  EXPECT_EQ(order(*a, 257), order(*b, 257));
  // Sorts a copy: if the result is 0..256, each item occurs exactly once, with none lost or
  // repeated.
  std::vector<int> sorted = order(*a, 257);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, range(0, 256));
  // The permutation check alone would also pass for the plain file order, so this shows that mode
  // 1 really shuffles.
  EXPECT_NE(order(*a, 257), range(0, 256));
  // The clock now stands 1500 ms after the first call, so the second has changed wherever in its
  // second that call fell.
  host.now += 1000;  // the next second
  b->getarr(1, 257);
  EXPECT_NE(order(*a, 257), order(*b, 257));
}

TEST_F(WalkOrder, AnExamOverARandomWalkTakesItsItemsInWalkOrder) {
  auto s = std::make_unique<DataSet>();
  s->item_count = 40;
  s->walk.getarr(1, 40);
  // Nothing has a record yet, so the first pass alone fills the set from the head of the walk.
  s->ds_set_siken(0);
  // The expected items are read from the walk itself, so the test holds for whatever permutation
  // the clock produced.
  EXPECT_EQ(current_set(*s), std::vector<int>(s->walk.order, s->walk.order + 10));
}

}  // namespace
