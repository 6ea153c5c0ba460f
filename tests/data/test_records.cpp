// SPDX-License-Identifier: GPL-2.0-or-later
// The learner's record: the start-up dialogue, the header and the result files, and what a
// hostile or old record does.
#include <algorithm>
#include <cstring>
#include <memory>

#include "data/np_rec.h"
#include "data/safe_file.h"
#include "koyomi_test.h"
#include "pc98/fs.h"
#include "support/params.h"

namespace {

using namespace std::string_literals;
using kt::crlf;
using kt::read_file;
using kt::sj;
using kt::write_file;

// Base fixture for the record tests: a booted machine, one RecordFileGet with its data already
// described, and a typist that feeds keys to the same host. The tests queue their input first and
// then call rf_getrfile(), which consumes it.
class Records : public kt::Machine {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, since the dialogue runs on its host and in its
    // directory.
    kt::Machine::SetUp();
    // These fields stand for data that is already loaded. The names are also what a new header is
    // expected to contain, and item_count sets how many lines a result file has.
    std::strcpy(r->sys_name, "jnp.sys");
    std::strcpy(r->dat_name, "jnenpyo.dat");
    std::strcpy(r->data_title, sj("日本史年表").c_str());
    r->item_count = 4;
    r->data_kind = 22;
  }
  // Copies only the rec_found_count entries that are filled, so the length of the result is
  // checked along with the names.
  std::vector<std::string> listed() const {
    return std::vector<std::string>(r->rec_found, r->rec_found + r->rec_found_count);
  }
  std::unique_ptr<RecordFileGet> r = std::make_unique<RecordFileGet>();
  kt::Typist typist{host};
};

// The content of a fresh result file: one line per item with its asked count and its streak, both
// 0.
std::string zeros(int n) {
  std::vector<std::string> lines(static_cast<size_t>(n), "0 0");
  return crlf(lines);
}

TEST_F(Records, WithNoRecordAKeyAndANameCreateFourFiles) {
  // The typist answers in the order of the questions: first the key, then the name.
  typist.line("abc").line("taro");
  EXPECT_EQ(r->rf_getrfile(), 0);
  // starved tells that the dialogue asked for more input than was queued, so false here means that
  // two lines were enough.
  EXPECT_FALSE(typist.starved);
  // The header's seven values in file order: player, data kind, title, data file, then the result
  // files for formats 0, 1 and 2. The key "abc" appears in all three result names and in the
  // header's own name.
  EXPECT_EQ(read_file("recabc.rec"), crlf({"taro", "22", sj("日本史年表"), "jnenpyo.dat",
                                           "arabc.rec", "brabc.rec", "crabc.rec"}));
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"})
    EXPECT_EQ(read_file(f), zeros(4)) << f;
  EXPECT_STREQ(r->rec_key, "abc");
  EXPECT_STREQ(r->header_name, "recabc.rec");
}

TEST_F(Records, ALongerKeyKeepsItsFirstThreeCharactersAndTheRestIsNotTheName) {
  // The line is far longer than a key. Only "abc" may remain, and the characters after it must be
  // dropped, or they would be read as the answer to the name question.
  typist.line("abcdef" + std::string(40, 'g')).line("山田太郎");
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_STREQ(r->rec_key, "abc");
  EXPECT_EQ(std::string(r->player_name), sj("山田太郎"));
  EXPECT_TRUE(kt::exists("recabc.rec"));
}

TEST_F(Records, AKeyThatCannotBePartOfAFileNameIsRefusedAndAskedAgain) {
  // Five lines are refused: a slash, dots alone, text outside ASCII, a star and a dot inside.
  // "Q-_" passes, which shows that a hyphen and an underscore are allowed and that upper case is
  // kept.
  typist.line("a/b").line("..").line("日本").line("x*").line("a.b").line("Q-_").line("hanako");
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_FALSE(typist.starved);
  EXPECT_STREQ(r->rec_key, "Q-_");
  EXPECT_STREQ(r->player_name, "hanako") << "the word after a refused key is no name";
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("."))
    files.push_back(e.path().filename());
  // A directory is iterated in no fixed order, so the list is sorted before it is compared.
  std::sort(files.begin(), files.end());
  // Exactly four files: none of the refused keys may leave one behind.
  EXPECT_EQ(files, (std::vector<std::string>{"arQ-_.rec", "brQ-_.rec", "crQ-_.rec", "recQ-_.rec"}));
}

TEST_F(Records, TheRefusalIsShownOnTheKeyScreen) {
  // The refusal is drawn in the key screen's window, under its instructions.
  auto refusals = [&] {
    // Searches the host's trace of drawn output for a word of the refusal text, so the result is
    // the number of times it has been drawn so far.
    return std::count_if(host.traced.begin(), host.traced.end(), [](const std::string& l) {
      return l.find("英数字") != std::string::npos;
    });
  };
  // Starting at -1 makes a callback that never ran show up as a failure, as 0 is a valid result
  // for `before`.
  long before = -1, after = -1;
  // A then() callback runs when the dialogue waits for input. The first one sees the screen before
  // the bad key, the second when the key is asked again. Each has to queue its own text and
  // Return, or the dialogue would have nothing to read.
  typist
      .then([&] {
        before = refusals();
        pc98::input().text("?!");
        pc98::input().key(pc98::K_RETURN, '\r');
      })
      .then([&] {
        after = refusals();
        pc98::input().text("ok");
        pc98::input().key(pc98::K_RETURN, '\r');
      })
      .line("me");
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
}

TEST_F(Records, ALineWithoutAWordAsksAgainInTheSameField) {
  // The key field is on row 14 and the name field on row 15, both from column 10.
  std::string key_rows, name_rows;
  // Joins three rows with bars, so that text spilling into the row below a field would be seen as
  // well.
  auto rows = [] {
    return test_support::screen_row(14) + "|" + test_support::screen_row(15) + "|" +
           test_support::screen_row(16);
  };
  // The empty line and the blank line must both lead back to the key question. "abc" is then
  // queued without Return, so that the next callback finds it on the screen while the field is
  // still open.
  typist.line("").line("   ").then([] { pc98::input().text("abc"); }).then([&] {
    key_rows = rows();
    pc98::input().key(pc98::K_RETURN, '\r');
  });
  // The same sequence for the name: one empty line, then the text, a look at the screen and only
  // then Return.
  typist.line("").then([] { pc98::input().text("taro"); }).then([&] {
    name_rows = rows();
    pc98::input().key(pc98::K_RETURN, '\r');
  });
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_FALSE(typist.starved);
  EXPECT_STREQ(r->rec_key, "abc");
  EXPECT_STREQ(r->player_name, "taro");
  // Nine blanks put the field at column 10. It is ten columns wide, so three letters leave seven
  // underscores. The name row is still empty at this point.
  EXPECT_EQ(key_rows, std::string(9, ' ') + "abc_______||");
  EXPECT_EQ(name_rows, std::string(9, ' ') + "abc_______|" + std::string(9, ' ') + "taro______|");
}

TEST_F(Records, ARefusedKeyLeavesNoEchoWhenTheKeyIsAskedAgain) {
  // Refused keys typed past the field's ten columns, then on past the end of the row.
  std::vector<std::string> asked_again;
  // Builds a callback that notes what the rows show and then types the next key. `next` is
  // captured by copy because the callback runs after this parameter is gone; asked_again outlives
  // the dialogue and can be captured by reference.
  auto shown_then_type = [&](const std::string& next) {
    return [&, next] {
      std::string shown;
      for (int row = 14; row <= 16; ++row) shown += test_support::screen_row(row) + "|";
      asked_again.push_back(shown);
      pc98::input().text(next);
      pc98::input().key(pc98::K_RETURN, '\r');
    };
  };
  // The first key has 18 characters, eight more than the field shows, and is refused for its dot.
  // The 90 stars begin at column 10 and so would reach column 99, beyond the row.
  typist.line("a.bcdefghijklmnopq")
      .then(shown_then_type(std::string(90, '*')))
      .then(shown_then_type("abc"))
      .line("taro");
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_FALSE(typist.starved);
  EXPECT_STREQ(r->rec_key, "abc");
  // Both snapshots must be the same: an empty ten-column field and nothing on the two rows below
  // it.
  EXPECT_EQ(asked_again, std::vector<std::string>(2, std::string(9, ' ') + "__________|||"));
}

TEST_F(Records, ALongNameIsCutWithoutSplittingACharacter) {
  // A name holds at most 29 bytes, and each of these characters takes two. The 29th byte would be
  // the first half of the fifteenth character, so the cut falls at 28 bytes and 14 characters
  // remain.
  typist.line("abc").line("あいうえおかきくけこさしすせそ");  // 30 bytes
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_EQ(std::string(r->player_name), sj("あいうえおかきくけこさしすせ"));
}

// Writes a complete, readable header for a record. The title is made from the player's name, so a
// test can tell which header a value came from.
void header(const std::string& name, const std::string& player,
            const std::string& dat = "jnenpyo.dat") {
  // `name` must have the form rec<key>.rec. Three characters in front and four behind are cut off:
  // "recabc.rec" has ten, so three remain from position 3, "abc".
  std::string key = name.substr(3, name.size() - 7);
  write_file(name, crlf({player, "22", "T-" + player, dat, "ar" + key + ".rec", "br" + key + ".rec",
                         "cr" + key + ".rec"}));
}

TEST_F(Records, OnlyTheFirstFiveOfSevenAreListedAndTheFirstIsTakenOnReturn) {
  // Written from 7 down to 1, so the expected order 1 to 5 cannot simply be the order of creation.
  for (int i = 7; i >= 1; --i) {
    std::string n = std::to_string(i);
    header("rec" + n + "x.rec", "p" + n);
  }
  write_file("rec9.txt", "not a record");
  // Return without a cursor key takes the row the menu starts on, the first record.
  typist.key(pc98::K_RETURN, '\r');
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_EQ(listed(), (std::vector<std::string>{"rec1x.rec", "rec2x.rec", "rec3x.rec", "rec4x.rec",
                                                "rec5x.rec"}));
  EXPECT_STREQ(r->player_name, "p1");
  EXPECT_STREQ(r->ar_name, "ar1x.rec");
}

TEST_F(Records, TheRowsAfterTheRecordsCreateOrStop) {
  header("recaa.rec", "first", "first.dat");
  header("recbb.rec", "second", "second.dat");
  // Two records give four rows: 0 and 1 open a record, 2 creates one and 3 stops. The fourth key
  // down is one more than there are rows to move to.
  typist.key(pc98::K_DOWN)
      .key(pc98::K_DOWN)
      .key(pc98::K_DOWN)
      .key(pc98::K_DOWN)
      .key(pc98::K_RETURN, '\r');
  EXPECT_EQ(r->rf_getrfile(), 2) << "cursor down past the end stays on the stop row";
  EXPECT_FALSE(kt::exists("arbb.rec"));

  // A fresh object, so nothing read during the first run can carry over. Only the data file and
  // the item count are set; the kind 22 and the title expected below have to come from a header.
  auto again = std::make_unique<RecordFileGet>();
  std::strcpy(again->dat_name, "jnenpyo.dat");
  again->item_count = 4;
  kt::Typist more(host);
  // Two steps down reach the create row, which then asks for a key and a name.
  more.key(pc98::K_DOWN).key(pc98::K_DOWN).key(pc98::K_RETURN, '\r').line("new").line("me");
  EXPECT_EQ(again->rf_getrfile(), 0);
  EXPECT_EQ(read_file("recnew.rec"),
            crlf({"me", "22", "T-second", "second.dat", "arnew.rec", "brnew.rec", "crnew.rec"}))
      << "a new record takes the data file of the last header listed";
}

struct ExistingCase {
  const char* name;
  int records;      // headers rec1x.rec ... of players p1 ...; only five are listed
  const char* key;  // typed on the new-record row
  const char* player;
};
void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing Records fixture, so its set-up and helpers
// are used unchanged.
class ExistingKey : public Records, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingKey, OpensItsRecordWithoutAskingTheNameAndOverwritesNothing) {
  const ExistingCase& c = GetParam();
  for (int i = 1; i <= c.records; ++i) {
    std::string n = std::to_string(i);
    header("rec" + n + "x.rec", "p" + n);
    // Counts that differ from those of a new file, so that a record created over an old one would
    // be noticed.
    write_file("ar" + n + "x.rec", crlf({"5 2", "5 2", "5 2", "5 2"}));
  }
  // The create row follows the listed rows, so it lies min(records, limit) steps down. With six
  // records five are listed, and five steps reach it.
  int listed = std::min(c.records, REC_LIST_MAX);
  for (int i = 0; i < listed; ++i) typist.key(pc98::K_DOWN);
  typist.key(pc98::K_RETURN, '\r').line(c.key);  // no name follows
  ASSERT_EQ(r->rf_getrfile(), 0);
  // The script has been used up and, by the next check, nothing more was asked for: the key alone
  // opened the record.
  EXPECT_TRUE(typist.done());
  EXPECT_FALSE(typist.starved) << "the name was asked for";
  EXPECT_STREQ(r->player_name, c.player);
  for (int i = 1; i <= c.records; ++i) {
    std::string n = std::to_string(i);
    EXPECT_EQ(read_file("ar" + n + "x.rec"), crlf({"5 2", "5 2", "5 2", "5 2"}));
    // With one-digit numbers the player's line is four bytes long, for example "p2" and its line
    // end.
    EXPECT_EQ(read_file("rec" + n + "x.rec").substr(0, 4), "p" + n + "\r\n");
  }
}

// A key must find its record even if the menu does not show it, as with the sixth learner, and
// whatever its case: "1X" opens rec1x.rec instead of starting a second record.
INSTANTIATE_TEST_SUITE_P(Keys, ExistingKey,
                         ::testing::Values(ExistingCase{"Listed", 2, "2x", "p2"},
                                           ExistingCase{"TheSixthLearnerNotListed", 6, "6x", "p6"},
                                           ExistingCase{"LettersWithoutCase", 1, "1X", "p1"}),
                         test_support::CaseName());

TEST_F(Records, AHeaderThatCannotBeWrittenStopsWithStatusOne) {
  // A directory of the same name makes writing the header fail. The dialogue must end there,
  // before it creates result files that no header would refer to.
  std::filesystem::create_directory("recabc.rec");  // in the way of the new header
  typist.line("abc").line("taro");
  EXPECT_EQ(r->rf_getrfile(), 1);
  EXPECT_FALSE(kt::exists("arabc.rec"));
}

TEST_F(Records, AnOldProgramsRecordLoads) {
  // The header and the result file carry upper-case names, while the header file itself is in
  // lower case. Both the menu and the loader must accept the mixture.
  std::string old = sj("山田花子") + "\r\n22\r\n" + sj("日本史年表") +
                    "\r\nJNENPYO.DAT\r\nARYH.REC\r\nBRYH.REC\r\nCRYH.REC\r\n";
  write_file("recyh.rec", old);
  write_file("ARYH.REC", "3 1\r\n0 0\r\n2 2\r\n1 0\r\n");
  typist.key(pc98::K_RETURN, '\r');
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_EQ(std::string(r->player_name), sj("山田花子"));
  // The name is kept as written in the header and is not turned into lower case.
  EXPECT_STREQ(r->dat_name, "JNENPYO.DAT");
  // Format 0 selects the first result file, here ARYH.REC.
  r->rec_format = 0;
  ASSERT_EQ(r->rf_load(), 0);
  // The first number of each line is the asked count and the second the streak, so "3 1" gives
  // item 0 the values 3 and 1.
  EXPECT_EQ(std::vector<int>(r->ask_count, r->ask_count + 4), (std::vector<int>{3, 0, 2, 1}));
  EXPECT_EQ(std::vector<int>(r->ok_streak, r->ok_streak + 4), (std::vector<int>{1, 0, 2, 0}));
}

// ---- hostile headers

struct HostileCase {
  const char* name;
  std::vector<std::string> lines;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// A whole header of record abc with one of its seven values replaced.
std::vector<std::string> abc_with(size_t at, std::string value) {
  // Positions for `at`: 0 player, 1 data kind, 2 title, 3 data file, 4 to 6 the result files. As
  // the other six values are valid, a refusal can only be due to the replaced one.
  std::vector<std::string> h = {"p",         "22",        "t",        "jnenpyo.dat",
                                "arabc.rec", "brabc.rec", "crabc.rec"};
  h[at] = std::move(value);
  return h;
}

class HostileHeader : public Records, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileHeader, IsUnreadableAndChangesNothing) {
  // The record's fields are filled with known values before the read. rf_inf() must check the
  // whole header before it stores anything, since even a player's name read ahead of the bad value
  // would show up here.
  write_file("recabc.rec", crlf(GetParam().lines));
  std::strcpy(r->header_name, "recabc.rec");
  std::strcpy(r->player_name, "keep");
  std::strcpy(r->ar_name, "arkeep.rec");
  EXPECT_EQ(r->rf_inf(), 1);
  EXPECT_STREQ(r->player_name, "keep");
  EXPECT_STREQ(r->dat_name, "jnenpyo.dat");
  EXPECT_STREQ(r->ar_name, "arkeep.rec");
  EXPECT_EQ(r->data_kind, 22);
}

// The result names must match the header's own key and their place in the list, so brabc.rec is
// refused as the first result file. "JNP.SYS" is refused although sys_name is in lower case. The s
// suffix on the strings with a zero byte keeps the characters after it; a plain literal would end
// there.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileHeader,
    ::testing::Values(
        HostileCase{"ParentDataFile", {"p", "1", "t", "../jnenpyo.dat", "a.rec", "b.rec", "c.rec"}},
        HostileCase{"AbsoluteDataFile", {"p", "1", "t", "/etc/passwd", "a.rec", "b.rec", "c.rec"}},
        HostileCase{"DotDotAlone", {"p", "1", "t", "..", "a.rec", "b.rec", "c.rec"}},
        HostileCase{"ResultFileElsewhere",
                    {"p", "1", "t", "j.dat", "a.rec", "x/../b.rec", "c.rec"}},
        HostileCase{"LongWordsAndAPathCutInto",
                    {std::string(200, 'p'), "7", std::string(200, 't'),
                     "../" + std::string(197, 'd'), "a", "b", "c"}},
        // The result files are the record's own, as the program names them.
        HostileCase{"ResultIsTheChronology", abc_with(4, "jnenpyo.dat")},
        HostileCase{"ResultIsTheHeaderItself", abc_with(5, "recabc.rec")},
        HostileCase{"ResultOfAnotherLearner", abc_with(6, "crxyz.rec")},
        HostileCase{"ResultOfAnotherFormat", abc_with(4, "brabc.rec")},
        HostileCase{"ResultWithANul", abc_with(4, "arabc.rec\0x"s)},
        // The data file is only read, yet never one of the program's own files.
        HostileCase{"DataIsTheSettings", abc_with(3, "JNP.SYS")},
        HostileCase{"DataIsARecord", abc_with(3, "recxyz.rec")},
        HostileCase{"DataIsAResultFile", abc_with(3, "brabc.rec")},
        HostileCase{"DataWithAControlByte", abc_with(3, "jn\x07.dat")},
        // What the record menu shows: something, and no control byte to cut it.
        HostileCase{"TitleStartingWithANul", abc_with(2, "\0title"s)},
        HostileCase{"NameWithAControlByte", abc_with(0, "p\x1b[2J")}),
    test_support::CaseName());

TEST_F(Records, LongWordsInAHeaderAreCutToTheirFields) {
  // Here the long data file name has no path in it, so the header is acceptable and its values are
  // only cut.
  write_file("recabc.rec", crlf({std::string(200, 'p'), "99999", std::string(200, 't'),
                                 std::string(200, 'd'), "arabc.rec", "brabc.rec", "crabc.rec"}));
  std::strcpy(r->header_name, "recabc.rec");
  ASSERT_EQ(r->rf_inf(), 0);
  // The fields hold 29, 31 and 13 characters of the 200 given. The number 99999 is limited to
  // 32767, the largest 16-bit value, rather than wrapping to a negative one.
  EXPECT_EQ(std::string(r->player_name), std::string(29, 'p'));
  EXPECT_EQ(r->data_kind, 32767);
  EXPECT_EQ(std::string(r->data_title), std::string(31, 't'));
  EXPECT_EQ(std::string(r->dat_name), std::string(13, 'd'));
  EXPECT_STREQ(r->ar_name, "arabc.rec") << "the words after a long one are still in step";
}

TEST_F(Records, AHeaderShortOfAValueIsUnreadableAndChangesNothing) {
  // The names of a header read before must never carry over to a short one: this learner's
  // results would go into that learner's files.
  for (char* n : {r->ar_name, r->br_name, r->cr_name}) std::strcpy(n, "x.rec");
  std::strcpy(r->player_name, "before");
  std::strcpy(r->header_name, "recabc.rec");
  const std::vector<std::string> whole = {"p",         "22",        "t",        "jnenpyo.dat",
                                          "arabc.rec", "brabc.rec", "crabc.rec"};
  // Tries each short length from 0 to 6 values. A header that breaks off after the sixth is
  // refused just like an empty file.
  for (size_t kept = 0; kept < whole.size(); ++kept) {
    std::vector<std::string> lines(whole.begin(), whole.begin() + static_cast<long>(kept));
    write_file("recabc.rec", crlf(lines));
    EXPECT_EQ(r->rf_inf(), 1) << kept << " of the seven values";
    EXPECT_STREQ(r->player_name, "before");
    EXPECT_STREQ(r->cr_name, "x.rec");
  }
  // All seven values are present, separated by blanks, so the count is right and only the "xx" in
  // place of the number is at fault.
  write_file("recabc.rec", "p xx t jnenpyo.dat arabc.rec brabc.rec crabc.rec\r\n");
  EXPECT_EQ(r->rf_inf(), 1) << "a data kind that is no number";
  // The complete header must then be read by the same object, which shows that the refusals came
  // from the content of the file.
  write_file("recabc.rec", crlf(whole));
  ASSERT_EQ(r->rf_inf(), 0);
  EXPECT_STREQ(r->cr_name, "crabc.rec");
}

// The learner's name shown on record row i.
std::vector<std::string> names_on_row(const test_support::FakeHost& host, int row) {
  // Rows are 20 dots apart, so row 0 is traced at 102 and row 2 at 142. The blank at the end keeps
  // 102 from matching a longer number.
  std::string at = "text 0 400 " + std::to_string(102 + 20 * row) + " ";
  std::vector<std::string> out;
  for (const std::string& l : host.traced)
    if (l.rfind(at, 0) == 0) out.push_back(l.substr(l.find('"')));
  // Returns each matching draw in order, with its quotes, so a name drawn twice on a row would
  // give two entries.
  return out;
}

TEST_F(Records, AnUnreadableHeaderLeavesTheOtherRowsTheirNames) {
  header("rec1.rec", "one");
  // The path in the data file name makes this header unreadable, while its player's name would be
  // fine on its own.
  write_file("rec2.rec", crlf({"bad", "1", "t", "../x.dat", "ar2.rec", "br2.rec", "cr2.rec"}));
  header("rec3.rec", "three");
  typist.key(pc98::K_DOWN).key(pc98::K_DOWN).key(pc98::K_RETURN, '\r');
  EXPECT_EQ(r->rf_getrfile(), 0);
  // The unreadable record keeps its row in the list, so the rows after it do not move up.
  EXPECT_EQ(listed().size(), 3u);
  EXPECT_EQ(names_on_row(host, 0), std::vector<std::string>{"\"one\""});
  // The row shows an empty name: neither "bad" from its own header nor "one" left over from the
  // row before.
  EXPECT_EQ(names_on_row(host, 1), std::vector<std::string>{"\"\""})
      << "no learner for the unreadable one";
  EXPECT_EQ(names_on_row(host, 2), std::vector<std::string>{"\"three\""});
  EXPECT_STREQ(r->player_name, "three");

  // The refusal must also hold when the row is chosen, so a new object starts the dialogue again
  // and takes row 1.
  auto chosen_bad = std::make_unique<RecordFileGet>();
  kt::Typist more(host);
  more.key(pc98::K_DOWN).key(pc98::K_RETURN, '\r');
  EXPECT_EQ(chosen_bad->rf_getrfile(), 1) << "choosing it still fails";
}

TEST_F(Records, ANewRecordAfterAHeaderWithAnEmptyTitleTakesTheDefaultTitle) {
  // The zero byte is added as a single character, because it would end a plain literal. The title
  // then has an "x" in the file but is empty when read as a C string.
  write_file("rec1.rec",
             "one\r\n22\r\n"s + '\0' + "x\r\njnenpyo.dat\r\nar1.rec\r\nbr1.rec\r\ncr1.rec\r\n");
  typist.key(pc98::K_DOWN).key(pc98::K_RETURN, '\r').line("new").line("me");
  ASSERT_EQ(r->rf_getrfile(), 0);
  EXPECT_EQ(read_file("recnew.rec"), crlf({"me", "22", sj("日本史年表"), "jnenpyo.dat", "arnew.rec",
                                           "brnew.rec", "crnew.rec"}));
  std::strcpy(r->header_name, "recnew.rec");
  // A title that starts with a zero byte is refused by rf_inf(), so copying it into the new header
  // would have made a record that cannot be opened again.
  EXPECT_EQ(r->rf_inf(), 0) << "the new record reads back";
}

// ---- result files

class Results : public Records {
 protected:
  void SetUp() override {
    Records::SetUp();
    // Sets the three names directly, so these tests can save and load without going through the
    // dialogue.
    std::strcpy(r->ar_name, "arabc.rec");
    std::strcpy(r->br_name, "brabc.rec");
    std::strcpy(r->cr_name, "crabc.rec");
  }
};

TEST_F(Results, EachFormatHasItsFile) {
  const char* expected[] = {"arabc.rec", "brabc.rec", "crabc.rec"};
  // Goes up to format 2, so result_name holds crabc.rec when the next loop tries formats that have
  // no file.
  for (int f = 0; f < 3; ++f) {
    r->rec_format = static_cast<int16_t>(f);
    r->rf_rec_def();
    EXPECT_STREQ(r->result_name, expected[f]);
  }
  for (int f : {3, -1}) {
    r->rec_format = static_cast<int16_t>(f);
    r->rf_rec_def();
    EXPECT_STREQ(r->result_name, "crabc.rec") << "unchanged";
  }
}

TEST_F(Results, SaveAndLoadTheCounts) {
  r->rec_format = 1;
  r->ask_count[0] = 3, r->ok_streak[0] = 1, r->ask_count[3] = 12, r->ok_streak[3] = 2;
  // rf_save() picks the file by rec_format itself; no call to rf_rec_def() comes first. Four items
  // give four lines, including those never asked.
  ASSERT_EQ(r->rf_save(), 0);
  EXPECT_EQ(read_file("brabc.rec"), crlf({"3 1", "0 0", "0 0", "12 2"}));
  // Clears the counts in memory, so that the 12 checked after the load can only come from the
  // file.
  r->rf_ini();
  EXPECT_EQ(r->ask_count[3], 0);
  ASSERT_EQ(r->rf_load(), 0);
  EXPECT_EQ(r->ask_count[3], 12);
  EXPECT_EQ(r->ok_streak[0], 1);
}

TEST_F(Results, ACountFileOfAnyShapeReadsIntoTheTablesOnly) {
  r->rec_format = 0;
  r->item_count = 32000;  // beyond the tables: 600 are read
  std::string big;
  for (int i = 0; i < 700; ++i) big += std::to_string(i) + " 1\n";
  // The line in front moves the rest by one: item 0 gets 99999, limited to 32767, item 1 gets "0
  // 1" and item 599, the last that is read, gets 598.
  write_file("arabc.rec", "99999 1\n" + big);
  ASSERT_EQ(r->rf_load(), 0);
  EXPECT_EQ(r->ask_count[0], 32767);
  EXPECT_EQ(r->ask_count[599], 598);

  r->item_count = 4;
  r->rf_ini();
  r->ask_count[2] = 7;
  // The file ends in the middle of item 1: its count is there but its streak is not. Item 2 has no
  // line at all and so keeps the 7 set above.
  write_file("arabc.rec", "1 1\n2");
  ASSERT_EQ(r->rf_load(), 0);
  EXPECT_EQ(r->ask_count[1], 2);
  EXPECT_EQ(r->ok_streak[1], 0) << "not in the file: kept";
  EXPECT_EQ(r->ask_count[2], 7);
}

TEST_F(Results, ADamagedLineCostsItsOwnItemAtMost) {
  r->rec_format = 0;
  r->item_count = 257;
  std::vector<std::string> lines(257, "3 2");
  // The number is read up to the stray byte, so item 0 still gets 3 and 2 like the undamaged
  // lines.
  lines[0] = "3 2x";   // a stray byte once undid every count after it
  lines[1] = "x 1";    // nothing to read: kept
  // The streak of 3 is limited to 2, while the count of 4 is taken as it is.
  lines[2] = "4 3";    // past the pass mark: passed, not missed for ever
  lines[3] = "-5 -1";  // below zero: zero
  write_file("arabc.rec", crlf(lines));
  // Values other than 0 for the item with the unreadable line, so that "kept" can be told from
  // "cleared".
  r->ask_count[1] = 9, r->ok_streak[1] = 1;
  ASSERT_EQ(r->rf_load(), 0);
  std::vector<int> asked(r->ask_count, r->ask_count + 257),
      streak(r->ok_streak, r->ok_streak + 257);
  // Starts from what an undamaged line gives and then changes only items 1 to 3, so damage that
  // spread to a later item would show.
  std::vector<int> want_asked(257, 3), want_streak(257, 2);
  want_asked[1] = 9, want_streak[1] = 1;
  want_asked[2] = 4;
  want_asked[3] = 0, want_streak[3] = 0;
  EXPECT_EQ(asked, want_asked);
  EXPECT_EQ(streak, want_streak);
}

TEST_F(Results, AMissingFileLeavesTheCounts) {
  r->rec_format = 2;
  r->ask_count[1] = 4;
  // A missing file is reported with 1, and the counts in memory stay rather than being cleared.
  EXPECT_EQ(r->rf_load(), 1);
  EXPECT_EQ(r->ask_count[1], 4);
}

TEST_F(Results, WithoutAQuestionFormatNoResultFileIsTouched) {
  write_file("crabc.rec", crlf({"5 2", "5 2", "5 2", "5 2"}));
  r->rec_format = 2;
  // Leaves crabc.rec in result_name. Format 3 does not replace it, so saving and loading have to
  // refuse because of the format and not rely on the name being empty.
  r->rf_rec_def();
  r->rec_format = 3;  // from a settings file
  r->rf_rec_def();
  // With the counts at zero, a save that went through after all would change the "5 2" lines and
  // be caught by the last check.
  r->rf_ini();
  EXPECT_EQ(r->rf_save(), 1);
  EXPECT_EQ(r->rf_load(), 1);
  EXPECT_EQ(read_file("crabc.rec"), crlf({"5 2", "5 2", "5 2", "5 2"}));
}

TEST_F(Results, AFailedSaveKeepsTheOldFile) {
  r->rec_format = 0;
  write_file("arabc.rec", crlf({"1 1", "1 1", "1 1", "1 1"}));
  // Makes each rename fail. The old file can only survive if rf_save() writes the new content
  // elsewhere and moves it into place as the last step.
  pc98::fs::set_rename([](const char*, const char*) { return -1; });
  // EXPECT rather than ASSERT, so that a failure here does not leave the test before the replaced
  // rename is removed again; it would otherwise stay in force for later tests.
  EXPECT_EQ(r->rf_save(), 1);
  pc98::fs::set_rename(nullptr);
  EXPECT_EQ(read_file("arabc.rec"), crlf({"1 1", "1 1", "1 1", "1 1"}));
}

}  // namespace
