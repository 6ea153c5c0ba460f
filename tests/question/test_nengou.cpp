// SPDX-License-Identifier: GPL-2.0-or-later
// The year-entry format and its key-in: what the ten-key pad types, what counts as the year,
// the bell and the tones, the information line and the second pass's blank years.
#include "question/drill.h"
#include "support/params.h"

namespace {

using drill::Drill;
using drill::Mark;
using drill::row_top;
using drill::Shot;

// The typed answer as the trace shows it: colour and text of each drawing at (390, 106).
std::vector<std::string> typed(const Drill& d, size_t from = 0, size_t to = 0) {
  // The prefix is 15 characters long, so what stays is the colour, one more number and the quoted
  // text, for example 4 1 "19". Left at their defaults, from and to cover the whole trace.
  std::vector<std::string> out;
  for (const auto& l : d.traced("text 1 390 106 ", from, to)) out.push_back(l.substr(15));
  return out;
}

// Each test queues keys and snapshots after years() and then lets phase() play them, so the shots
// may be read only after phase() has returned.
class YearEntry : public Drill {
 protected:
  // Questions on items whose years are given, in that order.
  void years(std::vector<std::string> ys) {
    std::vector<kt::Item> its;
    for (size_t i = 0; i < ys.size(); ++i) {
      // The third argument is the level. Era and level both cycle through 0, 1, 2, so neighbouring
      // questions differ in more than their year.
      kt::Item it = kt::item(static_cast<int>(i), static_cast<int>(i % 3), static_cast<int>(i % 3));
      it.year = ys[i];
      its.push_back(it);
    }
    write_data(its);
    begin(0, static_cast<int>(ys.size()));
  }
};

// The keys are 1, 9, 3, BS, 2, 2, RETURN. The 3 is a slip taken back by BS, so five digits are
// struck although the year has four.
TEST_F(YearEntry, TheAnswerIsShownAsItIsTypedAndEveryDigitRings) {
  years({"1922"});
  Shot typing, after;
  keys({pc98::K_KP1, pc98::K_KP9})
      .snap(typing)
      .keys({pc98::K_KP3, pc98::K_BS, pc98::K_KP2, pc98::K_KP2, pc98::K_RETURN})
      .snap(after)
      .esc();
  ASSERT_TRUE(phase());
  // Colour 4 draws and colour 15 erases. A longer text simply goes over the shorter one, so an
  // erasing entry turns up only when BS shortens the text or the answer is done with.
  EXPECT_EQ(typed(*this), (std::vector<std::string>{
                              "4 1 \"1\"", "4 1 \"19\"", "4 1 \"193\"", "15 1 \"193\"",
                              "4 1 \"19\"",  // BS: erased, the rest drawn again
                              "4 1 \"192\"", "4 1 \"1922\"",
                              "4 1 \"1922\"",   // submitted
                              "15 1 \"1922\"",  // erased once it was right
                          }));
  EXPECT_EQ(count("bell"), 5u) << "one per digit key, none for BS, none for the right answer";
  EXPECT_EQ(first_ok(), std::vector<int>{1});
  // Double-size digits inside the answer box while typing; the box plain again afterwards.
  EXPECT_TRUE(typing.has(4, 390, 106, 390 + 2 * 16, 106 + 31));
  // The corners are inclusive: 354 to 630 is 277 pixels and 99 to 146 is 48. One map entry with
  // the full product means that no pixel of another colour is left in the box.
  EXPECT_EQ(after.colours(354, 99, 630, 146), (std::map<int, int>{{15, 277 * 48}}));
  // A right answer also writes the year into row 0. Only the drawing at x 29 matches this prefix,
  // so the second stroke one pixel further right is not in the list.
  EXPECT_EQ(traced("text 1 29 99 ", 0, after.trace_at),
            std::vector<std::string>{"text 1 29 99 4 0 \"1922\""});
}

// One first attempt at a single question. The bell count is one per ten-key digit plus one if the
// attempt is wrong: DelThenReturn has two digits and a miss, which makes 3.
struct TryCase {
  const char* name;
  const char* year;
  // Has to end in something that submits, either RETURN or a fifth digit. Otherwise the snapshot
  // is taken before there is any verdict.
  std::vector<uint8_t> first_try;
  bool right;
  size_t bells;  // during the first try, with sound off
};
void PrintTo(const TryCase& c, std::ostream* os) { *os << c.name; }

class FirstTries : public YearEntry, public ::testing::WithParamInterface<TryCase> {};

TEST_P(FirstTries, MatchOnlyTheYearAsTyped) {
  const TryCase& c = GetParam();
  years({c.year});
  Shot first;
  keys(c.first_try).snap(first);
  // A missed question is asked again, so the right year has to follow before ESC. pad() types the
  // digits and submits them.
  if (!c.right) keys(pad(c.year));
  esc();
  ASSERT_TRUE(phase());
  // The later correction does not count: a case that misses first stays 0 even though the right
  // year was typed afterwards.
  EXPECT_EQ(first_ok(), std::vector<int>{c.right ? 1 : 0});
  // Stops at the snapshot, which keeps the bells of the correcting digits out of the count.
  EXPECT_EQ(count("bell", 0, first.trace_at), c.bells);
  if (c.right) {
    EXPECT_EQ(count("text 1 12 99 13 0 \"X\""), 0u);
  } else {
    EXPECT_EQ(first.ques_no, 0) << "asked again";
    EXPECT_EQ(count("text 1 12 99 13 0 \"X\"", 0, first.trace_at), 1u) << "one X for the one try";
    // The X is the only ink, colour 13, on the pointer cell, which keeps fill 12 because the
    // question is still the current one.
    Mark x = mark(first, 0);
    EXPECT_EQ(x.fill, 12);
    EXPECT_EQ(x.ink.size(), 1u);
    EXPECT_TRUE(x.ink.count(13));
  }
}

// The answer is compared as text and not as a number, so 0645 misses 645. The fifth digit submits
// without RETURN, and 19222 is then wrong although it starts with the right year. DEL drops
// everything typed so far, while BS and DEL on an empty answer change nothing and stay silent.
INSTANTIATE_TEST_SUITE_P(
    Keys, FirstTries,
    ::testing::Values(TryCase{"TheYear",
                              "1922",
                              {pc98::K_KP1, pc98::K_KP9, pc98::K_KP2, pc98::K_KP2, pc98::K_RETURN},
                              true,
                              4},
                      TryCase{"AThreeDigitYear",
                              "645",
                              {pc98::K_KP6, pc98::K_KP4, pc98::K_KP5, pc98::K_RETURN},
                              true,
                              3},
                      TryCase{"ReturnAlone", "1922", {pc98::K_RETURN}, false, 1},
                      TryCase{"DelThenReturn",
                              "1922",
                              {pc98::K_KP1, pc98::K_KP9, pc98::K_DEL, pc98::K_RETURN},
                              false,
                              3},
                      TryCase{"DelThenTheYear",
                              "1922",
                              {pc98::K_KP7, pc98::K_DEL, pc98::K_KP1, pc98::K_KP9, pc98::K_KP2,
                               pc98::K_KP2, pc98::K_RETURN},
                              true,
                              5},
                      TryCase{"BsWithNothingTyped",
                              "1922",
                              {pc98::K_BS, pc98::K_DEL, pc98::K_KP1, pc98::K_KP9, pc98::K_KP2,
                               pc98::K_KP2, pc98::K_RETURN},
                              true,
                              4},
                      TryCase{"ALeadingZero",
                              "645",
                              {pc98::K_KP0, pc98::K_KP6, pc98::K_KP4, pc98::K_KP5, pc98::K_RETURN},
                              false,
                              5},
                      TryCase{"TheFifthDigitSubmits",
                              "1922",
                              {pc98::K_KP1, pc98::K_KP9, pc98::K_KP2, pc98::K_KP2, pc98::K_KP2},
                              false,
                              6},
                      TryCase{"MainRowDigitsDoNothing",
                              "1922",
                              {pc98::K_1, pc98::K_9, pc98::K_2, pc98::K_2, pc98::K_KP1, pc98::K_KP9,
                               pc98::K_KP2, pc98::K_KP2, pc98::K_RETURN},
                              true,
                              4},
                      TryCase{"OtherKeysDoNothing",
                              "645",
                              {pc98::K_UP, pc98::K_SPACE, pc98::K_KP_MINUS, pc98::K_KP6,
                               pc98::K_KP4, pc98::K_KP5, pc98::K_RETURN},
                              true,
                              3}),
    test_support::CaseName());

// The first year has three digits on purpose: the copy then stands at x 37 instead of 29. The
// wrong answer 1645 contains the right one, so a match on part of the text would be caught.
TEST_F(YearEntry, AWrongYearShowsTheRightOneToCopyAndTheBoxIsEmptyAgain) {
  years({"645", "1922"});
  Shot wrong;
  keys(pad("1645")).snap(wrong).keys(pad("645")).rights(1).esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(wrong.ques_no, 0) << "asked again";
  auto after_x = traced("text 1 ", 0, wrong.trace_at);
  // Guards the size() - 2 below, which would wrap round on a shorter list.
  ASSERT_GE(after_x.size(), 2u);
  // Bold means the same text drawn twice, one pixel apart. These must be the last two texts before
  // the snapshot, so the typed answer was erased before the year was shown.
  EXPECT_EQ(after_x[after_x.size() - 2], "text 1 37 99 4 0 \"645\"") << "the right year, bold";
  EXPECT_EQ(after_x.back(), "text 1 38 99 4 0 \"645\"");
  EXPECT_EQ(wrong.colours(354, 99, 630, 146), (std::map<int, int>{{15, 277 * 48}}))
      << "the answer erased";
  EXPECT_EQ(first_ok(), (std::vector<int>{0, 1}));
}

// ESC has two things to tidy here: the unfinished answer 64 and the mark of the earlier miss on
// row 1.
TEST_F(YearEntry, EscErasesTheDigitsAndLeavesTheTriangleOnlyAfterAMiss) {
  years({"1922", "645"});
  // Question 0 right; question 1 missed once, then ESC with two digits typed.
  rights(1).keys(pad("6")).keys({pc98::K_KP6, pc98::K_KP4}).esc();
  ASSERT_TRUE(phase());
  EXPECT_EQ(m->ques_abort, 1);
  auto last = typed(*this);
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(last.back(), "15 1 \"64\"") << "erased on ESC";
  Mark row1 = mark(shot(), 1);
  // The X had fill 12 and ink 13. After ESC the cell is back at its reset fill 8, with colour 9 as
  // its only ink.
  EXPECT_EQ(row1.fill, 8);
  EXPECT_EQ(row1.ink.size(), 1u);
  EXPECT_TRUE(row1.ink.count(9)) << "the triangle's dash";
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 0}));
}

// The counterpart of the test above: with a digit typed but no answer submitted, ESC puts no mark
// on the row and does not reset its fill.
TEST_F(YearEntry, EscWithoutAMissLeavesThePointerAsItWas) {
  years({"1922"});
  keys({pc98::K_KP1, pc98::K_ESC});
  ASSERT_TRUE(phase());
  Mark row0 = mark(shot(), 0);
  EXPECT_EQ(row0.fill, 12) << "the current row's pointer";
  EXPECT_TRUE(row0.ink.empty());
}

// A miss is followed by its correction, so rights(2) after a miss answers the same question again
// and then the next one. In cycle 1 that is question 1 corrected and question 3 right, which
// leaves question 1 alone for cycle 2.
TEST_F(YearEntry, SecondPassCyclesBlankOnlyTheYearsStillMissed) {
  years({"1922", "645", "1192", "710"});
  Shot cycle1, cycle2;
  // First pass: 1 and 3 missed. Cycle 1: 1 missed again. Cycle 2: 1 alone.
  rights(1).keys(pad("0")).rights(2).keys(pad("0")).rights(1);
  snap(cycle1).keys(pad("0")).rights(2).snap(cycle2).rights(1).esc();
  ASSERT_TRUE(phase());
  auto year_ink = [](const Shot& s, int i) {
    // Year text is colour 4. The rectangle stays inside the cell, clear of its edges, so a hit can
    // only come from the digits.
    return s.has(4, 24, row_top(i) + 2, 67, row_top(i) + 20);
  };
  const std::vector<bool> shown1 = {year_ink(cycle1, 0), year_ink(cycle1, 1), year_ink(cycle1, 2),
                                    year_ink(cycle1, 3)};
  EXPECT_EQ(shown1, (std::vector<bool>{true, false, true, false}));
  const std::vector<bool> shown2 = {year_ink(cycle2, 0), year_ink(cycle2, 1), year_ink(cycle2, 2),
                                    year_ink(cycle2, 3)};
  // Question 3 was settled in cycle 1, so its year is back while question 1 is blank once more.
  EXPECT_EQ(shown2, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(cycle2.ques_no, 1);
  // Taken from the first pass alone: getting 1 and 3 right in the second pass does not raise their
  // entries.
  EXPECT_EQ(first_ok(), (std::vector<int>{1, 0, 1, 0}));
}

struct SoundCase {
  const char* name;
  int sound_on;
  // Each list holds only what follows RETURN; the digits ring before that and are counted apart.
  std::vector<std::string> wrong, right;  // tones and bells after each answer
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class Sounds : public YearEntry, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(Sounds, FollowTheSetting) {
  const SoundCase& c = GetParam();
  years({"645"});
  m->sound_on = static_cast<int16_t>(c.sound_on);
  Shot typed_wrong, wrong, typed_right, right;
  // RETURN is sent separately so that a snapshot falls between the last digit and the verdict. The
  // trace between the two snapshots then holds the verdict's sounds only.
  keys({pc98::K_KP6, pc98::K_KP4, pc98::K_KP4})
      .snap(typed_wrong)
      .keys({pc98::K_RETURN})
      .snap(wrong);
  keys({pc98::K_KP6, pc98::K_KP4, pc98::K_KP5})
      .snap(typed_right)
      .keys({pc98::K_RETURN})
      .snap(right)
      .esc();
  ASSERT_TRUE(phase());
  // Lists tones first and bells after them, whatever their order in the trace. This loses nothing
  // here, as no expected list mixes the two.
  auto sounds = [this](size_t from, size_t to) {
    std::vector<std::string> out = traced("tone ", from, to);
    for (const auto& b : traced("bell", from, to)) out.push_back(b);
    return out;
  };
  EXPECT_EQ(sounds(typed_wrong.trace_at, wrong.trace_at), c.wrong);
  EXPECT_EQ(sounds(typed_right.trace_at, right.trace_at), c.right);
  EXPECT_EQ(count("bell", 0, typed_wrong.trace_at), 3u) << "the digits ring whatever the setting";
}

// Only the value 1 turns the tones on; 5 behaves like 0. With tones on, a miss gives three pairs
// of 100 and 80 in place of the bell, and a right answer climbs from 600 to 1200 in steps of 200.
// With sound off a right answer is silent.
INSTANTIATE_TEST_SUITE_P(Setting, Sounds,
                         ::testing::Values(SoundCase{"Off", 0, {"bell"}, {}},
                                           SoundCase{"On",
                                                     1,
                                                     {"tone 100 40", "tone 80 40", "tone 100 40",
                                                      "tone 80 40", "tone 100 40", "tone 80 40"},
                                                     {"tone 600 80", "tone 800 80", "tone 1000 80",
                                                      "tone 1200 80"}},
                                           SoundCase{"AnOddValueIsOff", 5, {"bell"}, {}}),
                         test_support::CaseName());

}  // namespace
