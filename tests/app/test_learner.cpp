// SPDX-License-Identifier: GPL-2.0-or-later
// The built program as a learner uses it: start-up with and without records, the top menu's
// picture, the era selection, the record commands, the failure box and the missing display.
#include <algorithm>
#include <string>
#include <vector>

#include "learner.h"
#include "pc98/sjis.h"
#include "support/params.h"

namespace {

using learner::command;
using learner::crlf;
using learner::lines_of;
using learner::menu_index;
using learner::Png;
using learner::Session;

const std::string kZeroSettings = lines_of(8, "0");

// Cell n of the chart: its light top-left corner and a pixel of its fill.
int cell_fill(const Png& p, int n) {
  return menu_index(p, 108 + 27 * (n / 20) + 12, 60 + 14 * (n % 20) + 6);
}

// Cells drawn from cell 0 on: the chart's own colour is 8.
int cells_shown(const Png& p) {
  int n = 0;
  while (n < 300 && cell_fill(p, n) != 8) ++n;
  return n;
}

// The fill of era row k, under its name.
int era_fill(const Png& p, int k) { return menu_index(p, 30, 60 + 20 * k + 17); }

// A record header of the key, for the shipped chronology.
std::string header(const std::string& key, const std::string& player) {
  return crlf({player, "22", "T-" + player, "jnenpyo.dat", "ar" + key + ".rec", "br" + key + ".rec",
               "cr" + key + ".rec"});
}

// Counts in one line each, but LF line ends: a file the program rewrites comes back in CR LF.
std::string counts_lf(const std::string& line) {
  std::string out;
  for (int i = 0; i < 257; ++i) out += line + "\n";
  return out;
}

const std::string kEnd = "key ESC\nsnap bye\nkey RETURN\n";  // 終了 and the farewell's key

// ---- the first run

TEST(FirstRun, CreatesTheRecordShowsTheMenuAndSavesTheSettings) {
  Session s;
  ASSERT_EQ(
      s.run("snap key\ntext abcdef\nkey RETURN\nsnap name\ntext taro\nkey RETURN\nsnap menu\n" +
            kEnd),
      0)
      << s.err();

  // The key screen: the data file and title, the instructions, the field on row 14.
  EXPECT_EQ(s.texts_at(80, 82, "jnenpyo.dat"), 1);
  EXPECT_EQ(s.texts_at(80, 140, "  成績ファイル名を入力してください"), 1);
  EXPECT_EQ(test_support::line_of(s.screen("key"), 14), "         __________");
  // The name prompt over it: its own lines and field, the framed lines of the key screen kept.
  EXPECT_EQ(s.texts_at(80, 140, " あなたの名前を入力してください   "), 1);
  EXPECT_EQ(test_support::line_of(s.screen("name"), 15), "         __________");
  Png name = s.snap("name");
  EXPECT_EQ(menu_index(name, 76, 90), 14) << "the data file's line";
  EXPECT_EQ(menu_index(name, 380, 90), 14) << "the title's line";

  // A six-character key keeps three; four files, the result files of 257 items at zero.
  EXPECT_EQ(s.read("recabc.rec"), crlf({"taro", "22", pc98::to_sjis("日本史年表"), "jnenpyo.dat",
                                        "arabc.rec", "brabc.rec", "crabc.rec"}));
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"})
    EXPECT_EQ(s.read(f), lines_of(257, "0 0")) << f;
  EXPECT_FALSE(s.exists("recabcdef.rec"));

  // The settings boxes of a run without a settings file, each label shown last in colour 4.
  const struct {
    int x;
    const char* label;
  } boxes[] = {{188, " 年  号"}, {274, "最重要 83"}, {372, "練習ﾓｰﾄﾞ"}, {446, "音無"}};
  for (const auto& b : boxes) {
    auto shown = s.shown_at(b.x, 25, 4);
    ASSERT_FALSE(shown.empty()) << b.label;
    EXPECT_EQ(shown.back(), b.label);
  }

  // The farewell: its two script lines, then the end after one key.
  EXPECT_EQ(s.texts_at(130, 100, "  See You Again"), 1);
  EXPECT_EQ(s.texts_at(130, 140, "  Bye Bye"), 1);
  EXPECT_EQ(menu_index(s.snap("bye"), 300, 200), 9);
  EXPECT_EQ(s.read("jnp.sys"), kZeroSettings);
}

TEST(FirstRun, TheMenuPicture) {
  Session s;
  ASSERT_EQ(s.run("text abc\nkey RETURN\ntext taro\nkey RETURN\nsnap menu\n" + kEnd), 0) << s.err();
  Png p = s.snap("menu");

  // The frame's bands and line, and the screen inside it.
  EXPECT_EQ(menu_index(p, 2, 200), 4);
  EXPECT_EQ(menu_index(p, 320, 2), 4);
  EXPECT_EQ(menu_index(p, 5, 200), 13);
  EXPECT_EQ(menu_index(p, 100, 385), 8);

  // Buttons: 進行 green, 終了 red, the settings commands blue; a pixel under the top outline.
  const int fills[8] = {2, 11, 9, 9, 9, 9, 9, 9};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(menu_index(p, 580, 20 + 40 * i - 2), fills[i]) << "button " << i;

  // The legend: 未答, 合格, あと一歩, 残念, under their labels.
  const int legend[4] = {6, 11, 10, 9};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(menu_index(p, 30, 280 + 20 * i + 17), legend[i]) << "legend " << i;

  // Chart cells 0 and 20: light corners at (108, 60) and (135, 60), never-asked fill.
  EXPECT_EQ(menu_index(p, 108, 60), 4);
  EXPECT_EQ(menu_index(p, 135, 60), 4);
  EXPECT_EQ(menu_index(p, 134, 66), 13) << "cell 0's dark edge ends before cell 20";
  EXPECT_EQ(cell_fill(p, 0), 6);
  EXPECT_EQ(cell_fill(p, 20), 6);
  EXPECT_EQ(menu_index(p, 100, 66), 8);

  // The settings boxes on the title bar from y = 22: light edge, fill, bar above.
  for (int x : {180, 268, 360, 442}) {
    EXPECT_EQ(menu_index(p, x + 4, 22), 5) << x;
    EXPECT_EQ(menu_index(p, x + 4, 21), 9) << x;
    EXPECT_EQ(menu_index(p, x + 4, 42), 15) << x;
  }
  // The maker plate and the help line with the note of 進行.
  EXPECT_EQ(menu_index(p, 620, 380), 13);
  EXPECT_EQ(test_support::line_of(s.screen("menu"), 19).find("現在の設定で、問題を始めます"), 24u);
}

// ---- the record menu

struct RecordCase {
  const char* name;
  int records;       // headers rec1.rec, rec2.rec, ...; record 2's counts are all 1 1
  const char* keys;  // on the record menu
  enum { kRecord1, kRecord2, kNewRecord, kStop } outcome;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordMenu : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordMenu, TakesTheRowUnderTheCursor) {
  const RecordCase& c = GetParam();
  Session s;
  for (int i = 1; i <= c.records; ++i)
    s.write("rec" + std::to_string(i) + ".rec", header(std::to_string(i), "p" + std::to_string(i)));
  s.write("ar2.rec", lines_of(257, "1 1"));
  std::string script = std::string("snap records\nkey ") + c.keys + "\n";
  if (c.outcome == RecordCase::kNewRecord)
    script += "text new\nkey RETURN\ntext nina\nkey RETURN\n";
  if (c.outcome != RecordCase::kStop) script += "snap menu\nkey ESC\n";
  script += "snap bye\nkey RETURN\n";
  ASSERT_EQ(s.run(script), 0) << s.err();

  // Up to five records listed, each with its file, title and player; then the two rows.
  int listed = c.records < 5 ? c.records : 5;
  for (int i = 1; i <= c.records; ++i) {
    std::string file = "rec" + std::to_string(i) + ".rec";
    EXPECT_EQ(s.texts_at(80, 102 + 20 * (i - 1), file), i <= listed ? 1 : 0) << file;
  }
  EXPECT_EQ(s.texts_at(80, 102 + 20 * listed, "  新しいレコードファイルを作る"), 1);
  EXPECT_EQ(s.texts_at(80, 122 + 20 * listed, "  選択を中止して終了する。"), 1);

  bool menu = c.outcome != RecordCase::kStop;
  EXPECT_EQ(s.find("\" 進   行  \"") >= 0, menu) << "the top menu";
  EXPECT_EQ(s.find("See You Again") >= 0, true);
  EXPECT_EQ(s.read("jnp.sys"), kZeroSettings);
  if (c.outcome == RecordCase::kRecord1 || c.outcome == RecordCase::kRecord2) {
    EXPECT_EQ(cell_fill(s.snap("menu"), 0), c.outcome == RecordCase::kRecord1 ? 6 : 10);
  }
  if (c.outcome == RecordCase::kNewRecord) {
    EXPECT_TRUE(s.exists("recnew.rec"));
    EXPECT_EQ(s.read("recnew.rec").substr(0, 6), "nina\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordMenu,
    ::testing::Values(
        RecordCase{"FiveOfSevenListedReturnTakesTheFirst", 7, "RETURN", RecordCase::kRecord1},
        RecordCase{"FiveDownsFromTheTopEndOnTheStopRow", 2, "DOWN DOWN DOWN DOWN DOWN RETURN",
                   RecordCase::kStop},
        RecordCase{"EscTakesTheRecordUnderTheCursor", 2, "DOWN ESC", RecordCase::kRecord2},
        RecordCase{"EscOnTheNewRecordRow", 2, "DOWN DOWN ESC", RecordCase::kNewRecord},
        RecordCase{"UpOnTheFirstRowStaysThere", 2, "UP UP RETURN", RecordCase::kRecord1}),
    test_support::CaseName());

// ---- the era selection

struct EraCase {
  const char* name;
  std::vector<const char*> keys;       // one step each, a snapshot after every step
  std::vector<std::vector<int>> eras;  // the eras selected after each step
};
void PrintTo(const EraCase& c, std::ostream* os) { *os << c.name; }

class EraChoice : public ::testing::TestWithParam<EraCase> {};

TEST_P(EraChoice, RowsAndChartFollowTheSelection) {
  const EraCase& c = GetParam();
  const learner::Chronology& data = learner::chronology();
  ASSERT_GT(data.eras, 1);
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  std::string script = "key RETURN\n" + command(2) + "snap open\n";
  for (size_t i = 0; i < c.keys.size(); ++i)
    script += std::string("key ") + c.keys[i] + "\nsnap step" + std::to_string(i) + "\n";
  // Confirmed; with no era selected 進行 has nothing to ask and the menu comes back.
  bool empty = c.eras.back().empty();
  script += "key RETURN\nsnap confirmed\n";
  if (empty) script += "key RETURN\nsnap back\n";
  script += kEnd;
  ASSERT_EQ(s.run(script), 0) << s.err();

  auto check = [&](const std::string& snap, const std::vector<int>& selected) {
    Png p = s.snap(snap);
    std::vector<bool> on(static_cast<size_t>(data.eras), false);
    for (int e : selected) on[static_cast<size_t>(e)] = true;
    for (int k = 0; k < data.eras && k < 11; ++k)
      EXPECT_EQ(era_fill(p, k), on[static_cast<size_t>(k)] ? 14 : 15) << snap << " era " << k;
    EXPECT_EQ(cells_shown(p), data.count(0, on)) << snap;
  };
  check("open", {});
  for (size_t i = 0; i < c.keys.size(); ++i) check("step" + std::to_string(i), c.eras[i]);
  check("confirmed", c.eras.back());
  if (empty) {
    check("back", {});
    EXPECT_GE(s.find("text 1 "), 0) << "the question page was prepared";
  }
  EXPECT_NE(
      test_support::line_of(s.screen("open"), 19).find("ｽﾍﾟｰｽ選択,HCLR全選択,DEL全解除,ﾘﾀｰﾝ確定"),
      std::string::npos);
  EXPECT_EQ(test_support::line_of(s.screen("confirmed"), 19).find("ｽﾍﾟｰｽ"), std::string::npos);
}

std::vector<int> all_eras() {
  std::vector<int> v;
  for (int e = 0; e < learner::chronology().eras; ++e) v.push_back(e);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EraChoice,
    ::testing::Values(EraCase{"ReturnAtOnceLeavesTheChartEmpty", {}, {{}}},
                      EraCase{"HomeClrSelectsEveryEra", {"HOME"}, {all_eras()}},
                      EraCase{"SpaceTwiceDeselectsTheRowAgain", {"SPACE", "SPACE"}, {{0}, {}}},
                      EraCase{"SpaceOnTwoRowsAndDelClears",
                              {"SPACE", "DOWN DOWN", "SPACE", "DEL"},
                              {{0}, {0}, {0, 2}, {}}}),
    test_support::CaseName());

// ---- the settings boxes

TEST(SettingsBoxes, AChangedSettingLooksAsIfTheRunHadStartedWithIt) {
  // 重要度範囲, 問題ﾓｰﾄﾞ, 設問形式 and 効果音 once each, against a start with those values.
  Session changed, started;
  changed.write("recabc.rec", header("abc", "taro"));
  started.write("recabc.rec", header("abc", "taro"));
  started.write("jnp.sys", "1 0 0 1 1 0 1 0");
  ASSERT_EQ(changed.run("key RETURN\n" + command(3) + command(4) + command(5) + command(6) +
                        "snap menu\n" + kEnd),
            0);
  ASSERT_EQ(started.run("key RETURN\nsnap menu\n" + kEnd), 0);
  EXPECT_EQ(changed.read("jnp.sys"), started.read("jnp.sys"));
  Png a = changed.snap("menu"), b = started.snap("menu");
  int differ = 0;
  for (int y = 10; y <= 51; ++y)
    for (int x = 20; x <= 511; ++x)
      if (menu_index(a, x, y) != menu_index(b, x, y)) ++differ;
  EXPECT_EQ(differ, 0) << "pixels of the title bar left over from the old labels";
  EXPECT_EQ(changed.shown_at(446, 25, 4).back(), "音有");
  EXPECT_EQ(changed.shown_at(372, 25, 4).back(), "試験ﾓｰﾄﾞ");
  EXPECT_EQ(changed.shown_at(274, 25, 4).back(), "トップ190");
  // トップ190: the important items join the chart at once.
  const learner::Chronology& data = learner::chronology();
  std::vector<bool> all(static_cast<size_t>(data.eras), true);
  EXPECT_EQ(cells_shown(a), data.count(1, all));
  EXPECT_EQ(cells_shown(b), data.count(1, all));
}

TEST(SettingsBoxes, AFormatOutsideItsRangeIsTheFirstAndARangeOutsideShowsNoLabel) {
  // Format 3 and range 5 from the settings file: the format is year entry, as on a fresh
  // start; the range box is empty with every level in the chart.
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  s.write("jnp.sys", "0 0 0 0 3 0 5 0");
  ASSERT_EQ(s.run("key RETURN\nsnap menu\n" + command(0) + "key ESC\nsnap back\n" + kEnd), 0)
      << s.err();
  ASSERT_FALSE(s.shown_at(188, 25, 4).empty());
  EXPECT_EQ(s.shown_at(188, 25, 4).back(), " 年  号");
  EXPECT_TRUE(s.shown_at(274, 25, 4).empty());
  EXPECT_EQ(cells_shown(s.snap("menu")), 257);
  EXPECT_EQ(cells_shown(s.snap("back")), 257);
  EXPECT_GE(s.find("text 1 "), 0) << "進行 asks";
  EXPECT_EQ(s.read("jnp.sys"), crlf({"0", "0", "0", "0", "0", "0", "5", "0"}));
}

// ---- the sounds of the menu

struct SoundCase {
  const char* name;
  int sound_on;        // from the settings file
  std::string script;  // after the record is taken; ends on the farewell's key
  int chirps, rises, buzzes, bells;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class MenuSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(MenuSounds, FollowTheSoundSettingOnlyWhereTheyShould) {
  const SoundCase& c = GetParam();
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  s.write("jnp.sys", "0 0 0 " + std::to_string(c.sound_on) + " 0 0 0 0");
  ASSERT_EQ(s.run("key RETURN\n" + c.script + "key RETURN\n"), 0) << s.err();
  auto count = [&](const std::string& line) {
    return static_cast<int>(std::count(s.trace.begin(), s.trace.end(), line));
  };
  EXPECT_EQ(count("tone 4000 100"), c.chirps);
  EXPECT_EQ(count("tone 600 80"), c.rises);
  EXPECT_EQ(count("tone 80 40"), 3 * c.buzzes);
  // The farewell's bell, and the era selection's on every key it reads.
  EXPECT_EQ(count("bell"), c.bells);
}

// 重要度範囲, 進行 (ESC at the first question), S (a code the menu ignores), 終了: a chirp each
// when the sound is on. The era selection rises on opening and closing and buzzes once, and
// chirps after Space, DEL and HOME/CLR whatever the setting.
const std::string kCommands = command(3) + command(0) + "key ESC\nkey S\nkey ESC\n";
const std::string kEraKeys = command(2) + "key SPACE DEL HOME DOWN ESC RETURN\nkey ESC\n";

INSTANTIATE_TEST_SUITE_P(
    Setting, MenuSounds,
    ::testing::Values(SoundCase{"CommandsSilent", 0, kCommands, 0, 0, 0, 1},
                      SoundCase{"CommandsChirpEachOne", 1, kCommands, 4, 0, 0, 1},
                      SoundCase{"EraSelectionWithSoundOff", 0, kEraKeys, 3, 2, 1, 7},
                      SoundCase{"EraSelectionWithSoundOn", 1, kEraKeys, 5, 2, 1, 7}),
    test_support::CaseName());

// ---- the mouse on the top menu

struct MouseCase {
  const char* name;
  std::vector<std::string> options;
  int tag_row;  // where the cursor's tag stands after the pointer moved one button down
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class Mouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(Mouse, ThePointerMovesTheCursorAndAClickChooses) {
  const MouseCase& c = GetParam();
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  // One button down is 20 units; the click takes 終了. Without a mouse: 終了 by keys.
  std::string script = "key RETURN\nmouse 0 25\nsnap pointed\npress L\nrelease L\n";
  if (c.tag_row == 2) script += "key DOWN RETURN\n";
  ASSERT_EQ(s.run(script + "snap bye\nkey RETURN\n", c.options), 0) << s.err();
  EXPECT_EQ(test_support::line_of(s.screen("pointed"), c.tag_row), std::string(66, ' ') + ">");
  EXPECT_EQ(s.texts_at(130, 100, "  See You Again"), 1);
}

INSTANTIATE_TEST_SUITE_P(Pointer, Mouse,
                         ::testing::Values(MouseCase{"WithAMouse", {}, 4},
                                           MouseCase{"WithoutOne", {"--no-mouse"}, 2}),
                         test_support::CaseName());

// ---- record commands

TEST(RecordCommands, ClearingEmptiesOnlyTheCurrentFormat) {
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  s.write("arabc.rec", counts_lf("2 2"));
  s.write("brabc.rec", counts_lf("1 1"));
  ASSERT_EQ(s.run("key RETURN\nsnap before\n" + command(7) + "snap after\n" + kEnd), 0) << s.err();
  EXPECT_EQ(cell_fill(s.snap("before"), 0), 11);
  EXPECT_EQ(cell_fill(s.snap("after"), 0), 6);
  EXPECT_EQ(s.read("arabc.rec"), lines_of(257, "0 0"));
  EXPECT_EQ(s.read("brabc.rec"), counts_lf("1 1")) << "untouched";
  EXPECT_FALSE(s.exists("crabc.rec"));
}

TEST(RecordCommands, EachFormatChangeSavesTheFileLeftAndLoadsTheFileEntered) {
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  s.write("arabc.rec", counts_lf("2 2"));  // 合格
  s.write("brabc.rec", counts_lf("1 1"));  // あと一歩
  s.write("crabc.rec", counts_lf("3 0"));  // 残念
  std::string script = "key RETURN\nsnap f0\n";
  for (int i = 1; i <= 3; ++i) script += command(5) + "snap f" + std::to_string(i) + "\n";
  ASSERT_EQ(s.run(script + kEnd), 0) << s.err();
  const int fills[4] = {11, 10, 9, 11};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(cell_fill(s.snap("f" + std::to_string(i)), 0), fills[i]) << "f" << i;
  EXPECT_EQ(s.shown_at(188, 25, 4),
            (std::vector<std::string>{" 年  号", "並べかえ", "１問１答", " 年  号"}));
  // Each file was written when its format was left: the program's own line ends.
  EXPECT_EQ(s.read("arabc.rec"), lines_of(257, "2 2"));
  EXPECT_EQ(s.read("brabc.rec"), lines_of(257, "1 1"));
  EXPECT_EQ(s.read("crabc.rec"), lines_of(257, "3 0"));
  EXPECT_EQ(s.read("jnp.sys"), kZeroSettings) << "the format is back at 0";
}

// ---- failures

TEST(Failures, WithoutTheDataFileTheFailureBoxFollowsTheRecordDialogueAndTheFrame) {
  Session s(false);
  s.write("jnp.sys", "1 2 3 4 5 6 7 8");
  ASSERT_EQ(s.run("text abc\nkey RETURN\ntext taro\nkey RETURN\nsnap fail\nkey RETURN\n"), 0)
      << s.err();
  int dialogue = s.find("成績ファイル名を入力"), frame = s.find("コヨミマスター"),
      box = s.find("ファイルが読み込めません");
  EXPECT_GE(dialogue, 0);
  EXPECT_GT(frame, dialogue);
  EXPECT_GT(box, frame);
  // One subject line between the second and the third line.
  EXPECT_EQ(s.texts_at(130, 130), 1);
  EXPECT_EQ(s.texts_at(130, 130, " 所定のファイルが "), 1);
  EXPECT_EQ(s.texts_at(130, 110, "  いったんシステムを終了します。"), 1);
  EXPECT_EQ(s.texts_at(130, 150, "  カレントディレクトリーに存在するか。"), 1);
  EXPECT_EQ(s.texts_at(130, 275, "  何かキーを押してください。"), 1);
  int bells = 0;
  for (size_t i = static_cast<size_t>(box); i < s.trace.size(); ++i) bells += s.trace[i] == "bell";
  EXPECT_EQ(bells, 1) << "the bell once, for the key";
  Png p = s.snap("fail");  // taken at the box's key wait
  EXPECT_EQ(menu_index(p, 125, 255), 9);
  EXPECT_EQ(menu_index(p, 125, 298), 12);
  EXPECT_EQ(s.find("\" 進   行  \""), -1) << "no menu";
  EXPECT_EQ(s.read("jnp.sys"), "1 2 3 4 5 6 7 8") << "untouched";
  EXPECT_TRUE(s.exists("recabc.rec")) << "the record dialogue ran first";
}

struct DisplayCase {
  const char* name;
  const char* input;  // standard input; nullptr: closed
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, TheGraphicsErrorGoesToTheTerminalWithExitCodeOne) {
  Session s(false);
  EXPECT_EQ(s.run_without_display(GetParam().input), 1);
  EXPECT_EQ(s.out(), "Graphics error\nPress any key to halt:");
  EXPECT_FALSE(s.exists("jnp.sys"));
}

INSTANTIATE_TEST_SUITE_P(Input, NoDisplay,
                         ::testing::Values(DisplayCase{"OneKey", "x"},
                                           DisplayCase{"InputClosed", nullptr}),
                         test_support::CaseName());

// ---- exam and practice sets

struct SetCase {
  const char* name;
  int siken_mode;
  std::vector<std::vector<bool>> sets;  // per set, per question: right at the first try
  bool esc_at_first;                    // ESC at the first question instead
  std::vector<int> fills;               // the chart cells afterwards, by question
  std::vector<const char*> counts;  // the result file's lines of the set's items; empty: unchanged
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class Sets : public ::testing::TestWithParam<SetCase> {};

// An era with a few most important items, so that one set holds them all; its level-0 items.
std::pair<int, std::vector<int>> small_era() {
  const learner::Chronology& data = learner::chronology();
  for (int e = 0; e < data.eras; ++e) {
    std::vector<int> items;
    for (size_t i = 0; i < data.era.size(); ++i)
      if (data.era[i] == e && data.level[i] == 0) items.push_back(static_cast<int>(i));
    if (items.size() >= 2 && items.size() <= 10) return {e, items};
  }
  return {-1, {}};
}

TEST_P(Sets, RecordOnlyWhatAnExamAsked) {
  const SetCase& c = GetParam();
  auto [era, items] = small_era();
  ASSERT_GE(era, 0) << "an era with 2 to 10 most important items";
  const auto& year = learner::chronology().year;
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  s.write("arabc.rec", counts_lf("0 0"));
  s.write("jnp.sys", std::to_string(c.siken_mode) + " 0 0 0 0 0 0 0");

  // The record; the era alone; 進行.
  std::string script = "key RETURN\n" + command(2) + "key";
  for (int k = 0; k < era; ++k) script += " DOWN";
  script += " SPACE RETURN\n" + command(0);
  if (c.esc_at_first) script += "key ESC\n";
  // A practice set walks the selection twice when it is short, so it asks each item twice.
  std::vector<int> questions = items;
  if (c.siken_mode == 0)
    for (size_t q = 0; q < items.size() && questions.size() < 10; ++q)
      questions.push_back(items[q]);
  for (size_t set = 0; set < c.sets.size(); ++set) {
    std::vector<int> missed;
    for (size_t q = 0; q < questions.size(); ++q) {
      int item = questions[q];
      if (!c.sets[set][q]) {
        script += learner::year_keys("0");  // wrong; the question is asked until it is right
        missed.push_back(item);
      }
      script += learner::year_keys(year[static_cast<size_t>(item)]);
    }
    for (int item : missed)
      script += learner::year_keys(year[static_cast<size_t>(item)]);  // second pass
    script += set + 1 < c.sets.size() ? "key RETURN\n" : "key ESC\n";  // 続ける, or ﾒﾆｭｰへ
  }
  script += "snap menu\n" + kEnd;
  ASSERT_EQ(s.run(script), 0) << s.err();

  Png menu = s.snap("menu");
  ASSERT_EQ(c.fills.size(), 2u);
  for (size_t q = 0; q < items.size(); ++q)
    EXPECT_EQ(cell_fill(menu, static_cast<int>(q)), q == 0 ? c.fills[0] : c.fills[1])
        << "question " << q;
  EXPECT_EQ(cells_shown(menu), static_cast<int>(items.size()));
  EXPECT_EQ(s.texts_at(152, 140, "続ける"), static_cast<int>(c.sets.size()))
      << "one continue box a set";
  if (c.counts.empty()) {
    EXPECT_EQ(s.read("arabc.rec"), counts_lf("0 0")) << "not rewritten";
  } else {
    std::vector<std::string> lines(257, "0 0");
    for (size_t q = 0; q < items.size(); ++q)
      lines[static_cast<size_t>(items[q])] = q == 0 ? c.counts[0] : c.counts[1];
    EXPECT_EQ(s.read("arabc.rec"), crlf(lines));
  }
  EXPECT_FALSE(s.exists("brabc.rec"));
}

const std::vector<bool> kAllRight(10, true);
std::vector<bool> first_wrong() {
  std::vector<bool> v(10, true);
  v[0] = false;
  return v;
}

// Fills and counts: of the first question, then of the others.
INSTANTIATE_TEST_SUITE_P(
    Exam, Sets,
    ::testing::Values(
        SetCase{"TwoRightSetsPass", 1, {kAllRight, kAllRight}, false, {11, 11}, {"2 2", "2 2"}},
        SetCase{"OneRightSetIsOneStepShort", 1, {kAllRight}, false, {10, 10}, {"1 1", "1 1"}},
        SetCase{"AWrongFirstTryIsAMissThoughTheSecondPassGotIt",
                1,
                {first_wrong()},
                false,
                {9, 10},
                {"1 0", "1 1"}},
        SetCase{
            "AMissThenARightSet", 1, {first_wrong(), kAllRight}, false, {10, 11}, {"2 1", "2 2"}},
        SetCase{"PracticeRecordsNothing", 0, {kAllRight}, false, {6, 6}, {}},
        SetCase{"EscAbandonsTheSetUnrecorded", 1, {}, true, {6, 6}, {}}),
    test_support::CaseName());

// ---- the choice formats

struct ChoiceCase {
  const char* name;
  int format;         // 1 event choice, 2 word group
  int x, y0;          // where the rows of the choice are written
  bool per_question;  // the rows are shuffled anew for every question
  const char* file;   // the format's result file
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class Choices : public ::testing::TestWithParam<ChoiceCase> {};

// The rows are in a shuffled order: a run that stops at the question tells where the right one
// stands, and the next run, alike up to there, picks it.
TEST_P(Choices, AnExamSetAnsweredRightIsRecordedInTheFormatsFile) {
  const ChoiceCase& c = GetParam();
  auto [era, items] = small_era();
  ASSERT_GE(era, 0);
  const learner::Chronology& data = learner::chronology();
  Session s;
  s.write("recabc.rec", header("abc", "taro"));
  s.write("jnp.sys", "1 0 0 0 " + std::to_string(c.format) + " 0 0 0");
  std::string script = "key RETURN\n" + command(2) + "key";
  for (int k = 0; k < era; ++k) script += " DOWN";
  script += " SPACE RETURN\n" + command(0);
  std::vector<std::string> rows;
  int cursor = 0;  // the cursor stays on the row chosen last
  for (size_t q = 0; q < items.size(); ++q) {
    if (q == 0 || c.per_question) {
      ASSERT_EQ(s.run(script), 3) << "stops at question " << q;
      rows = s.rows(c.x, c.y0, 10);
    }
    size_t item = static_cast<size_t>(items[q]);
    const std::string& right = c.format == 1 ? data.event[item] : data.answer[item];
    int row = static_cast<int>(std::find(rows.begin(), rows.end(), right) - rows.begin());
    ASSERT_LT(row, 10) << right << " is not among the rows";
    script += "key";
    for (; cursor < row; ++cursor) script += " DOWN";
    for (; cursor > row; --cursor) script += " UP";
    script += " RETURN\n";
  }
  ASSERT_EQ(s.run(script + "key ESC\nsnap menu\n" + kEnd), 0) << s.err();
  Png menu = s.snap("menu");
  for (size_t q = 0; q < items.size(); ++q)
    EXPECT_EQ(cell_fill(menu, static_cast<int>(q)), 10) << q;
  std::vector<std::string> lines(257, "0 0");
  for (int item : items) lines[static_cast<size_t>(item)] = "1 1";
  EXPECT_EQ(s.read(c.file), crlf(lines));
  EXPECT_FALSE(s.exists("arabc.rec")) << "the year format's file is not touched";
}

INSTANTIATE_TEST_SUITE_P(Formats, Choices,
                         ::testing::Values(ChoiceCase{"EventChoice", 1, 368, 124, false,
                                                      "brabc.rec"},
                                           ChoiceCase{"WordGroup", 2, 371, 200, true, "crabc.rec"}),
                         test_support::CaseName());

}  // namespace
