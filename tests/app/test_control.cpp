// SPDX-License-Identifier: GPL-2.0-or-later
// The menu commands, the recording of a set, the chart classes, the importance range and the
// era toggles, and the question phase around a set.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/np_main.h"
#include "data/koyomi_test.h"
#include "pc98/video.h"
#include "support/params.h"

namespace {

using kt::crlf;
using kt::read_file;
using kt::write_file;

// 30 items: item i of era i % 3 and level i / 10; the record abc with its three files.
class App : public kt::Machine {
 protected:
  void SetUp() override {
    kt::Machine::SetUp();
    std::vector<kt::Item> its;
    for (int i = 0; i < 30; ++i) its.push_back(kt::item(i, i % 3, i / 10));
    write_file("jnenpyo.dat", kt::data_file(its, 3, 3));
    m->m_def();
    m->item_count = 30;
    std::strcpy(m->ar_name, "arabc.rec");
    std::strcpy(m->br_name, "brabc.rec");
    std::strcpy(m->cr_name, "crabc.rec");
    ASSERT_EQ(m->dc_nenpyou(), 0);
    m->rec_format = 0;
  }
  static std::string counts(int ask, int streak, int n = 30) {
    std::vector<std::string> lines(static_cast<size_t>(n),
                                   std::to_string(ask) + " " + std::to_string(streak));
    return crlf(lines);
  }
  void set(std::initializer_list<int> its) {
    m->ques.q_count = 0;
    for (int i : its) m->ques.q_item[m->ques.q_count++] = static_cast<int16_t>(i);
  }
  std::unique_ptr<Main> m = std::make_unique<Main>();
  kt::Typist typist{host};
};

// ---- commands

struct CommandCase {
  const char* name;
  int command;
  int16_t Options::*field;
  int before, after;
  bool ends;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Commands : public App, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, ChangeTheirSetting) {
  const CommandCase& c = GetParam();
  Options& o = *m;
  o.*c.field = static_cast<int16_t>(c.before);
  EXPECT_EQ(m->cn_command(c.command), c.ends);
  EXPECT_EQ(o.*c.field, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Commands,
    ::testing::Values(
        CommandCase{"StartLeavesTheMenu", 0, &Options::siken_mode, 1, 1, true},
        CommandCase{"RangeSteps", 3, &Options::mitudo_range, 1, 2, false},
        CommandCase{"RangeWraps", 3, &Options::mitudo_range, 2, 0, false},
        CommandCase{"RangeMinusOneBecomesZero", 3, &Options::mitudo_range, -1, 0, false},
        CommandCase{"RangeMinusTwoStaysNegative", 3, &Options::mitudo_range, -2, -1, false},
        CommandCase{"RangeFarOutComesBack", 3, &Options::mitudo_range, 7, 2, false},
        CommandCase{"ModeToExam", 4, &Options::siken_mode, 0, 1, false},
        CommandCase{"ModeToPractice", 4, &Options::siken_mode, 1, 0, false},
        CommandCase{"ModeTwoBecomesExam", 4, &Options::siken_mode, 2, 1, false},
        CommandCase{"SoundOn", 6, &Options::sound_on, 0, 1, false},
        CommandCase{"SoundOff", 6, &Options::sound_on, 1, 0, false},
        CommandCase{"SoundOddValueOff", 6, &Options::sound_on, 5, 0, false},
        CommandCase{"UnknownCodeDoesNothing", 23, &Options::sound_on, 1, 1, false},
        CommandCase{"FormatFromOutOfRange", 5, &Options::ques_format, 3, 1, false},
        CommandCase{"FormatFromNegative", 5, &Options::ques_format, -2, -1, false}),
    test_support::CaseName());

TEST_F(App, EndSetsTheEndState) {
  EXPECT_TRUE(m->cn_command(1));
  EXPECT_EQ(m->end_state, 1);
}

TEST_F(App, FormatChangesSaveTheOldFormatAndLoadTheNew) {
  write_file("brabc.rec", counts(2, 1));
  write_file("crabc.rec", counts(3, 2));
  m->ask_count[0] = 9;
  const struct {
    const char* left;
    std::string saved;  // first line of the file left
    const char* entered;
    int loaded;  // ask_count of item 0 afterwards
  } presses[] = {{"arabc.rec", "9 0", "brabc.rec", 2},
                 {"brabc.rec", "2 1", "crabc.rec", 3},
                 {"crabc.rec", "3 2", "arabc.rec", 9}};
  int format = 0;
  for (const auto& p : presses) {
    m->cn_command(5);
    format = (format + 1) % 3;
    EXPECT_EQ(m->ques_format, format);
    EXPECT_EQ(m->ques_form, format);
    EXPECT_EQ(m->rec_format, format);
    EXPECT_STREQ(m->result_name, p.entered);
    std::string file = read_file(p.left);
    EXPECT_EQ(file.substr(0, file.find("\r\n")), p.saved) << p.left;
    EXPECT_EQ(m->ask_count[0], p.loaded) << p.entered;
  }
}

TEST_F(App, AFormatWithoutAFullResultFileStartsFromZeroNotFromTheFormatLeft) {
  // The year format's counts must reach neither the chart of the event choice nor its file.
  const struct {
    const char* name;
    const char* entered;  // brabc.rec before the change; nullptr: there is none
    std::string saved;    // brabc.rec after the next change
  } cases[] = {{"Missing", nullptr, counts(0, 0)},
               {"TwoLinesOnly", "2 1\r\n2 1\r\n", counts(2, 1, 2) + counts(0, 0, 28)}};
  for (const auto& c : cases) {
    std::remove("brabc.rec");
    std::remove("crabc.rec");
    if (c.entered) write_file("brabc.rec", c.entered);
    m->ques_format = m->ques_form = m->rec_format = 0;
    for (int i = 0; i < 30; ++i) m->ask_count[i] = 6, m->ok_streak[i] = 1;
    m->cn_command(5);
    EXPECT_EQ(read_file("arabc.rec"), counts(6, 1)) << c.name << ": the format left is saved";
    EXPECT_EQ(m->ask_count[29], 0) << c.name;
    EXPECT_EQ(m->ok_streak[29], 0) << c.name;
    m->cn_command(5);
    EXPECT_EQ(read_file("brabc.rec"), c.saved) << c.name;
  }
}

TEST_F(App, ClearingTouchesTheCurrentFormatOnly) {
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"}) write_file(f, counts(4, 1));
  m->rf_load();
  m->cn_command(7);
  EXPECT_EQ(read_file("arabc.rec"), counts(0, 0));
  EXPECT_EQ(read_file("brabc.rec"), counts(4, 1));
  EXPECT_EQ(read_file("crabc.rec"), counts(4, 1));
  EXPECT_EQ(m->ask_count[29], 0);
}

TEST_F(App, AFormatChangeOrAClearingThatCannotSaveSaysSoAndWaitsForAKey) {
  auto told = [&] {
    return std::count_if(host.traced.begin(), host.traced.end(), [](const std::string& l) {
      return l.find("保存できません") != std::string::npos;
    });
  };
  // A pipe in the place of each result file: it cannot be replaced.
  for (const char* f : {"arabc.rec", "brabc.rec"}) ASSERT_EQ(mkfifo(f, 0644), 0);
  typist.key(pc98::K_RETURN, '\r').key(pc98::K_RETURN, '\r');
  m->cn_command(MENU_FORMAT);  // leaves year entry: saves arabc.rec
  EXPECT_EQ(told(), 1);
  m->cn_command(MENU_CLEAR);  // clears event choice: saves brabc.rec
  EXPECT_EQ(told(), 2);
  EXPECT_TRUE(typist.done()) << "one key for each";
  EXPECT_FALSE(typist.starved);
}

// ---- recording a set

struct RecordCase {
  const char* name;
  int siken_mode, abort;
  std::vector<int> first_ok;  // of the set 3, 4, 5
  std::vector<int> ask_after, streak_after;
  bool saved;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class Recording : public App, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Recording, UpdatesTheCountsOfAnExamSet) {
  const RecordCase& c = GetParam();
  write_file("arabc.rec", "old");
  // Items 3 and 4 were asked before with streaks 1 and 1; item 5 never.
  m->ask_count[3] = 1, m->ok_streak[3] = 1;
  m->ask_count[4] = 1, m->ok_streak[4] = 1;
  m->ok_streak[5] = 2;  // a streak without an ask is no streak
  m->siken_mode = static_cast<int16_t>(c.siken_mode);
  m->ques_abort = static_cast<int16_t>(c.abort);
  set({3, 4, 5});
  for (int q = 0; q < 3; ++q)
    m->first_ok[q] = static_cast<int16_t>(c.first_ok[static_cast<size_t>(q)]);
  m->cn_record();
  EXPECT_EQ(std::vector<int>(m->ask_count + 3, m->ask_count + 6), c.ask_after);
  EXPECT_EQ(std::vector<int>(m->ok_streak + 3, m->ok_streak + 6), c.streak_after);
  EXPECT_EQ(read_file("arabc.rec") != "old", c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Recording,
    ::testing::Values(
        RecordCase{"ExamRightAtTheFirstTry", 1, 0, {1, 1, 1}, {2, 2, 1}, {2, 2, 1}, true},
        RecordCase{"AFirstTryFailureResetsTheStreak", 1, 0, {0, 1, 0}, {2, 2, 1}, {0, 2, 0}, true},
        RecordCase{"PracticeChangesNothing", 0, 0, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, false},
        RecordCase{"AbandonedChangesNothing", 1, 1, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, false},
        RecordCase{"ModeTwoRecordsToo", 2, 0, {1, 0, 1}, {2, 2, 1}, {2, 0, 1}, true}),
    test_support::CaseName());

TEST_F(App, TwoGoodSetsPassAnItemAndAMissInBetweenStartsAgain) {
  m->siken_mode = 1;
  set({8});
  const struct { int first_ok, colour; } sets[] = {{1, 10}, {0, 5}, {1, 10}, {1, 12}};
  for (const auto& s : sets) {
    m->first_ok[0] = static_cast<int16_t>(s.first_ok);
    m->cn_record();
    m->sc_color(8);
    EXPECT_EQ(m->score_col, s.colour);
  }
  EXPECT_EQ(read_file("arabc.rec").substr(8 * 5, 5), "4 2\r\n");
}

struct ColourCase {
  int ask, streak, colour;
};

TEST_F(App, ChartClasses) {
  const ColourCase cases[] = {{0, 0, 8}, {0, 2, 8}, {1, 2, 12}, {1, 1, 10},
                              {3, 0, 5}, {3, 7, 5}, {1, -1, 5}};
  for (const auto& c : cases) {
    m->ask_count[0] = static_cast<int16_t>(c.ask);
    m->ok_streak[0] = static_cast<int16_t>(c.streak);
    m->sc_color(0);
    EXPECT_EQ(m->score_col, c.colour) << c.ask << " " << c.streak;
  }
  m->sc_color(-1);
  EXPECT_EQ(m->score_col, 8);
  m->sc_color(ITEM_MAX);
  EXPECT_EQ(m->score_col, 8);
}

// ---- the chart

int cell_fill(int n) {
  int x = 108 + 27 * (n / 20) + 12, y = 60 + 14 * (n % 20) + 6;
  return test_support::pixel(x, y);
}

TEST_F(App, TheChartPacksTheAdmittedItemsInColumnsOfTwenty) {
  m->mitudo_range = 2;
  m->ask_count[1] = 1, m->ok_streak[1] = 2;  // passed
  m->ask_count[3] = 1, m->ok_streak[3] = 1;  // one step short
  m->ask_count[4] = 1;                       // missed
  m->jidai_on[2] = 0;                        // items 2, 5, 8, ... leave the chart
  m->cn_chart();
  // Admitted: 0 1 3 4 6 7 ... (20 of 30).
  EXPECT_EQ(cell_fill(0), 6);
  EXPECT_EQ(cell_fill(1), 11);
  EXPECT_EQ(cell_fill(2), 10);
  EXPECT_EQ(cell_fill(3), 9);
  EXPECT_EQ(cell_fill(19), 6);
  EXPECT_NE(cell_fill(20), 6) << "no twenty-first cell";
}

// ---- importance range and era toggles

TEST_F(App, TheRangeGivesTheLevelFlags) {
  const struct {
    int range;
    std::vector<int> flags;
  } cases[] = {{0, {1, 0, 0, 1}},
               {1, {1, 1, 0, 1}},
               {2, {1, 1, 1, 1}},
               {5, {1, 0, 1, 1}},
               {-1, {1, 0, 1, 1}}};
  m->mitudo_on[1] = 0;  // what an out-of-range value must leave alone
  for (const auto& c : cases) {
    m->mitudo_range = static_cast<int16_t>(c.range);
    if (c.range < 0 || c.range > 2) {
      m->mitudo_on[0] = 1, m->mitudo_on[1] = 0, m->mitudo_on[2] = 1;
    }
    m->cn_takemitudo();
    EXPECT_EQ(std::vector<int>(m->mitudo_on, m->mitudo_on + 4), c.flags) << c.range;
  }
}

TEST_F(App, EraTogglesBuildTheSelection) {
  m->da_set_code();
  m->da_ini_lesson(0);
  EXPECT_FALSE(m->cn_lesson_command(0, 1));  // Space on row 1
  EXPECT_EQ(std::vector<int>(m->jidai_on, m->jidai_on + 3), (std::vector<int>{0, 1, 0}));
  m->cn_lesson_command(0, 1);  // again: deselected
  EXPECT_EQ(m->jidai_on[1], 0);
  m->cn_lesson_command(3, 0);  // HOME/CLR
  EXPECT_EQ(std::vector<int>(m->jidai_on, m->jidai_on + 3), (std::vector<int>{1, 1, 1}));
  m->cn_lesson_command(2, 2);  // DEL
  EXPECT_EQ(std::vector<int>(m->lesson_on, m->lesson_on + 3), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(m->cn_lesson_command(1, 0));  // Return
  m->cn_lesson_command(0, 40);              // no such row
  EXPECT_EQ(std::vector<int>(m->jidai_on, m->jidai_on + 3), (std::vector<int>{0, 0, 0}));
}

struct JidaiCase {
  const char* name;
  std::vector<uint8_t> keys;
  std::vector<int> selected;
};
void PrintTo(const JidaiCase& c, std::ostream* os) { *os << c.name; }

class EraSelection : public App, public ::testing::WithParamInterface<JidaiCase> {};

TEST_P(EraSelection, StartsEmptyAndEndsOnReturn) {
  m->mouse_on = 0;
  for (uint8_t k : GetParam().keys)
    typist.key(k, k == pc98::K_RETURN ? '\r' : k == pc98::K_SPACE ? ' ' : 0);
  m->cn_takejidai();
  EXPECT_TRUE(typist.done());
  EXPECT_FALSE(typist.starved);
  EXPECT_EQ(std::vector<int>(m->jidai_on, m->jidai_on + 3), GetParam().selected);
  EXPECT_EQ(std::vector<int>(m->lesson_on, m->lesson_on + 3), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EraSelection,
    ::testing::Values(
        JidaiCase{"ReturnAtOnceSelectsNothing", {pc98::K_RETURN}, {0, 0, 0}},
        JidaiCase{"SpaceOnTwoRows",
                  {pc98::K_SPACE, pc98::K_DOWN, pc98::K_DOWN, pc98::K_SPACE, pc98::K_RETURN},
                  {1, 0, 1}},
        JidaiCase{"SpaceTwiceDeselects",
                  {pc98::K_DOWN, pc98::K_SPACE, pc98::K_SPACE, pc98::K_RETURN},
                  {0, 0, 0}},
        JidaiCase{"HomeSelectsAll", {pc98::K_HOME, pc98::K_RETURN}, {1, 1, 1}},
        JidaiCase{"DelClearsAll", {pc98::K_HOME, pc98::K_DEL, pc98::K_RETURN}, {0, 0, 0}},
        JidaiCase{
            "TheCursorStopsAtTheLastRow",
            {pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_DOWN, pc98::K_SPACE, pc98::K_RETURN},
            {0, 0, 1}}),
    test_support::CaseName());

// ---- the question phase

class Phase : public App {
 protected:
  void SetUp() override {
    App::SetUp();
    for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"}) write_file(f, counts(0, 0));
    m->rf_load();
    m->siken_mode = 1;
    m->mitudo_range = 2;
    m->cn_takemitudo();
    m->walk.getarr(0, 30);
    // Whatever asks: ESC, and ESC again.
    for (int i = 0; i < 20; ++i) typist.key(pc98::K_ESC, 0x1B);
  }
};

TEST_F(Phase, AFormatWithoutAScreenAsksAndRecordsNothing) {
  m->ques_format = 3;
  m->ques_form = 3;
  m->rec_format = 3;
  m->cn_quesloop();
  EXPECT_EQ(typist.waits, 0);
  EXPECT_EQ(m->ask_count[0], 0);
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"})
    EXPECT_EQ(read_file(f), counts(0, 0)) << f;
}

TEST_F(Phase, ASetAbandonedWithEscIsNotRecordedAndEndsThePhase) {
  m->cn_quesloop();
  EXPECT_EQ(m->ques_abort, 1);
  EXPECT_EQ(m->ask_count[0], 0);
  EXPECT_EQ(read_file("arabc.rec"), counts(0, 0));
  EXPECT_LE(typist.waits, 1) << "no continue question after ESC";
}

TEST_F(Phase, WithEverythingPassedThePhaseEndsAtOnce) {
  for (int i = 0; i < 30; ++i) m->ask_count[i] = 2, m->ok_streak[i] = 2;
  m->cn_quesloop();
  EXPECT_EQ(typist.waits, 0);
  EXPECT_EQ(m->ques_abort, 1);
}

TEST_F(Phase, OnlyModeOneTakesTheExamRuleThatSkipsPassedItems) {
  for (int i = 0; i < 30; ++i) m->ask_count[i] = 2, m->ok_streak[i] = 2;
  // Mode 2 from a settings file shows 練習ﾓｰﾄﾞ and builds its sets by the practice rule.
  const struct { int mode, waits; } cases[] = {{1, 0}, {2, 1}, {0, 1}};
  for (const auto& c : cases) {
    m->siken_mode = static_cast<int16_t>(c.mode);
    m->ques_abort = 0;
    int before = typist.waits;
    m->cn_quesloop();
    EXPECT_EQ(typist.waits - before, c.waits) << "mode " << c.mode;
    EXPECT_EQ(m->ques_abort, 1) << "mode " << c.mode;
  }
}

TEST_F(Phase, TheFirstExamSetOfAPhaseStartsAtTheTopWhateverTheLastSetLeft) {
  // A good last set would resume the walk where it stopped; a new phase starts it afresh.
  m->ok_rate = 100;
  m->walk_pos = m->walk_saved = 20;
  kt::Typist keys(host);
  keys.key(pc98::K_RETURN, '\r').key(pc98::K_ESC, 0x1B).key(pc98::K_ESC, 0x1B);  // 進行, ESC, 終了
  m->cn_mainloop();
  EXPECT_TRUE(keys.done());
  EXPECT_FALSE(keys.starved);
  EXPECT_EQ(m->ques.q_item[0], 0);
}

TEST_F(Phase, AnUnreadableDataFileSkipsTheSetAndAsksToContinue) {
  std::remove("jnenpyo.dat");
  m->cn_quesloop();
  EXPECT_EQ(typist.waits, 1) << "ESC at the continue question: back to the menu";
  EXPECT_EQ(m->ask_count[0], 0);
}

TEST_F(Phase, TheMainLoopSkipsThePhaseForAFormatWithoutAScreen) {
  kt::Typist keys(host);
  m->ques_format = 3;
  keys.key(pc98::K_RETURN, '\r').key(pc98::K_RETURN, '\r').key(pc98::K_ESC, 0x1B);
  m->cn_mainloop();
  EXPECT_TRUE(keys.done());
  EXPECT_FALSE(keys.starved);
  EXPECT_EQ(m->end_state, 1);
  EXPECT_EQ(m->ques_format, 3) << "left as the settings file gave it";
}

}  // namespace
