// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of a set, the word splitter and the answer choices of the word-group format.
#include <algorithm>
#include <cstring>
#include <memory>

#include "data/np_dat.h"
#include "koyomi_test.h"
#include "support/params.h"

namespace {

using kt::sj;

// GoogleTest builds a new fixture for each test, so a set or planted text in q never carries over
// to the next one. The tests choose items with set(), load the file, then compare slot(k) with
// texts_of(i).
class SetTexts : public ::testing::Test {
 protected:
  // Fills only the item numbers and their count. The text slots are left as they are, so a test
  // can plant a text before the load and see whether it survives.
  void set(std::initializer_list<int> its) {
    q.q_count = 0;
    for (int i : its) q.q_item[q.q_count++] = static_cast<int16_t>(i);
  }
  // Slot k as "year event question answer | group".
  std::string slot(int k) const {
    return std::string(q.q_year[k]) + " " + q.q_jiken[k] + " " + q.q_itimon[k] + " " +
           q.q_answer[k] + " | " + q.q_gogun[k];
  }
  // The expected side of slot(), in the same layout: item 7 gives "1007 E7 Q7 A7 | W7a W7b W7c
  // W7d".
  static std::string texts_of(int i) {
    kt::Item it = kt::item(i);
    return it.year + " " + it.jiken + " " + it.itimon + " " + it.answer + " | " + it.gogun;
  }
  kt::TempDir dir;
  DataOfQues q;
};

// The set goes from high items to low ones, so slots filled in the order the records are met would
// put item 2 in slot 0 and fail.
TEST_F(SetTexts, SlotsFollowTheSetOrderNotTheFileOrder) {
  kt::write_file("jnenpyo.dat", kt::data_file(kt::items(ITEM_COUNT)));
  set({250, 253, 2, 7});
  // Slot 4 is the first one past the four-item set.
  std::strcpy(q.q_year[4], "keep");
  ASSERT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, ITEM_COUNT), 0);
  EXPECT_EQ(slot(0), texts_of(250));
  EXPECT_EQ(slot(1), texts_of(253));
  EXPECT_EQ(slot(2), texts_of(2));
  EXPECT_EQ(slot(3), texts_of(7));
  EXPECT_STREQ(q.q_year[4], "keep") << "only the set's slots are written";
}

// Both slots must be filled from the one record: a search that ended at the first match would
// leave slot 2 without its texts.
TEST_F(SetTexts, AnItemTwiceInASetFillsBothSlots) {
  kt::write_file("jnenpyo.dat", kt::data_file(kt::items(20)));
  set({5, 9, 5});
  ASSERT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, 20), 0);
  EXPECT_EQ(slot(0), texts_of(5));
  EXPECT_EQ(slot(2), texts_of(5));
}

TEST_F(SetTexts, AMissingFileReportsOne) {
  set({0});
  EXPECT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, ITEM_COUNT), 1);
}

TEST_F(SetTexts, ATruncatedFileFillsWhatItHasAndLeavesTheRest) {
  std::string file = kt::data_file(kt::items(10));
  // The last line is "W9a W9b W9c W9d" and its line end, 17 bytes, so 5 remain: "W9a W". Item 9
  // still has its year line, while item 200 lies past the end of the file. The load returns 0 all
  // the same.
  file.resize(file.size() - 12);  // into the last record's word group line
  kt::write_file("jnenpyo.dat", file);
  set({3, 9, 200});
  std::strcpy(q.q_year[1], "old");
  std::strcpy(q.q_year[2], "old");
  ASSERT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, ITEM_COUNT), 0);
  EXPECT_EQ(slot(0), texts_of(3));
  EXPECT_STREQ(q.q_year[1], "1009") << "its last line is there, cut short";
  EXPECT_STREQ(q.q_year[2], "old");
}

TEST_F(SetTexts, OverLongTextsAreCutToTheirSlots) {
  kt::Item it = kt::item(0);
  it.year = "123456";
  // The event is cut at 40 bytes: 30 letters and five two-byte characters fit, and the sixth is
  // dropped whole.
  it.jiken = std::string(30, 'e') + sj("関ヶ原の戦い");  // 30 + 12 bytes
  // The question alone overruns its slot, yet the answer behind it on the same line must still be
  // found and cut by its own limit.
  it.itimon = std::string(300, 'q');
  it.answer = std::string(45, 'a');
  it.gogun =
      std::string(90, 'w') + " " + sj("ああああああああああああああああああああ");  // 91 + 40 bytes
  kt::write_file("jnenpyo.dat", kt::data_file({it, kt::item(1)}));
  set({0, 1});
  ASSERT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, 2), 0);
  EXPECT_STREQ(q.q_year[0], "1234");
  EXPECT_EQ(std::string(q.q_jiken[0]), std::string(30, 'e') + sj("関ヶ原の戦"));
  EXPECT_EQ(std::string(q.q_itimon[0]), std::string(ITIMON_MAX, 'q'));
  EXPECT_EQ(std::string(q.q_answer[0]), std::string(40, 'a'));
  EXPECT_EQ(std::string(q.q_gogun[0]),
            std::string(90, 'w') + " " + sj("ああああああああああああああ"));
  EXPECT_EQ(slot(1), texts_of(1)) << "the next record is still in step";
}

TEST_F(SetTexts, LineFeedsAloneWork) {
  std::string file = kt::data_file(kt::items(5));
  std::string lf;
  // Dropping each carriage return leaves the same records with bare line feeds.
  for (char c : file)
    if (c != '\r') lf += c;
  kt::write_file("jnenpyo.dat", lf);
  set({4});
  ASSERT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, 5), 0);
  EXPECT_EQ(slot(0), texts_of(4));
}

// ---- words

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
};
// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Split : public ::testing::TestWithParam<SplitCase> {};

// Only the first s_count entries of s_tok are compared, so the vectors also check the number of
// words.
TEST_P(Split, Words) {
  auto s = std::make_unique<Str>();
  s->s_token(GetParam().text.c_str());
  std::vector<std::string> got(s->s_tok, s->s_tok + s->s_count);
  EXPECT_EQ(got, GetParam().words);
}

std::vector<std::string> many(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("w" + std::to_string(i));
  return out;
}

std::string spaced(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += w + " ";
  return out;
}

// The last two cases reach different limits. The 25 words take 90 bytes with their spaces, so the
// text fits and the table's 18 entries end the list. The long text has 131 bytes, of which 126 are
// kept: 120 + 1 + 5, which leaves "abcde" of the second word.
INSTANTIATE_TEST_SUITE_P(
    Texts, Split,
    ::testing::Values(SplitCase{"FourWords", "aa bb cc dd", {"aa", "bb", "cc", "dd"}},
                      SplitCase{"RunsOfSpaces", "aa  bb   cc dd", {"aa", "bb", "cc", "dd"}},
                      SplitCase{"LeadingAndTrailing", "  aa bb  ", {"aa", "bb"}},
                      SplitCase{"FullWidthSpaceInsideAWord",
                                sj("源　頼朝 北条時政"),
                                {sj("源　頼朝"), sj("北条時政")}},
                      SplitCase{"TabIsNoSeparator", "a\tb c", {"a\tb", "c"}},
                      SplitCase{"Empty", "", {}}, SplitCase{"OnlySpaces", "     ", {}},
                      SplitCase{"MoreWordsThanTheTable", spaced(many(25)), many(18)},
                      SplitCase{"TextBeyondTheBufferIsDropped",
                                std::string(120, 'x') + " abcdefghij",
                                {std::string(120, 'x'), "abcde"}}),
    test_support::CaseName());

// ---- choices

class Choices : public kt::Machine {
 protected:
  std::unique_ptr<QuesStrSel> s = std::make_unique<QuesStrSel>();
  // Entries 0-3 come from the word group and entry 4 is the answer, in the order before any
  // shuffle.
  std::vector<std::string> choices() const {
    return std::vector<std::string>(s->sel_str, s->sel_str + 5);
  }
};

// The argument of sel_set_itimon is the slot in ques, here 3. The double space makes no empty
// choice, and the full-width space stays part of its word.
TEST_F(Choices, TheWordGroupThenTheAnswer) {
  std::strcpy(s->ques.q_gogun[3], sj("北条時政  源義経 足利尊氏　 平清盛").c_str());
  std::strcpy(s->ques.q_answer[3], sj("源頼朝").c_str());
  s->sel_set_itimon(3);
  EXPECT_EQ(choices(), (std::vector<std::string>{sj("北条時政"), sj("源義経"), sj("足利尊氏　"),
                                                 sj("平清盛"), sj("源頼朝")}));
}

TEST_F(Choices, AShortGroupLeavesBlanksAndALongOneIsCut) {
  std::strcpy(s->ques.q_gogun[0], "a b c d e f");
  std::strcpy(s->ques.q_answer[0], "ok");
  s->sel_set_itimon(0);
  EXPECT_EQ(choices(), (std::vector<std::string>{"a", "b", "c", "d", "ok"}));
  std::strcpy(s->ques.q_gogun[1], "x y");
  std::strcpy(s->ques.q_answer[1], "ok2");
  // The second call reuses the same object, so the two blanks also show that "c" and "d" of the
  // first question are cleared.
  s->sel_set_itimon(1);
  EXPECT_EQ(choices(), (std::vector<std::string>{"x", "y", "", "", "ok2"}));
}

TEST_F(Choices, ShuffledPositionsArePermutationsFixedByTheSecond) {
  s->sel_putarr(10);
  std::vector<int> a(s->sel_order, s->sel_order + 10);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Asking again must give the same order, so a caller can repeat the call without moving the
  // rows.
  s->sel_putarr(10);
  EXPECT_EQ(std::vector<int>(s->sel_order, s->sel_order + 10), a);
  s->sel_putarr(40);  // more than the table: only its 15 entries
  sorted.assign(s->sel_order, s->sel_order + 15);
  std::sort(sorted.begin(), sorted.end());
  // Only the largest of the 15 positions is checked: 14 means that none points past the table,
  // though 40 were asked for.
  EXPECT_EQ(sorted.back(), 14);
}

TEST_F(Choices, TheRowsAreDrawnInShuffledOrder) {
  // Each piece is 3 bytes and overwrites the terminator of the one before, which builds "w0 w1 w2
  // w3 ".
  for (int j = 0; j < 4; ++j)
    std::strcpy(s->ques.q_gogun[0] + 3 * j, (std::string("w") + char('0' + j) + " ").c_str());
  std::strcpy(s->ques.q_answer[0], "right");
  s->sel_set_itimon(0);
  // Drops what was traced earlier, so that the count below is that of the table alone.
  host.traced.clear();
  s->sel_table_itimon();
  std::vector<std::string> texts;
  for (const auto& l : host.traced)
    if (l.rfind("text ", 0) == 0) texts.push_back(l);
  // Five rows of two texts each: every row is drawn at x 370 and again at 371.
  ASSERT_EQ(texts.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    // sel_order is read after the drawing and maps a row to its choice: if sel_order[0] is 4, the
    // answer stands in the top row, at y 200. Rows are 20 apart, down to 280.
    std::string word = s->sel_str[s->sel_order[i]];
    std::string y = " " + std::to_string(200 + 20 * i) + " 4 ";
    EXPECT_NE(texts[2 * i].find(" 370" + y), std::string::npos) << texts[2 * i];
    EXPECT_NE(texts[2 * i].find(word), std::string::npos) << texts[2 * i];
    EXPECT_NE(texts[2 * i + 1].find(" 371" + y), std::string::npos) << texts[2 * i + 1];
  }
}

}  // namespace

namespace {

// A question line at the format's 126 bytes and one past it: both words are taken whole (each is
// cut to its own slot only), and the reader keeps in step with the records after it.
TEST_F(SetTexts, LinesOf126And127BytesKeepTheReaderInStep) {
  const struct {
    // With the 99-byte question and one space, the answers make lines of 126, 127 and 141 bytes.
    // Only the last answer is over its own limit and loses a byte.
    int answer_bytes, kept;
  } cases[] = {{26, 26}, {27, 27}, {ANSWER_MAX + 1, ANSWER_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(99 + 1 + c.answer_bytes);
    std::vector<kt::Item> its = kt::items(3);
    its[1].itimon = std::string(ITIMON_MAX, 'q');
    its[1].answer = std::string(static_cast<size_t>(c.answer_bytes), 'a');
    kt::write_file("jnenpyo.dat", kt::data_file(its));
    set({1, 2});
    ASSERT_EQ(q.dq_load("jnenpyo.dat", HEADER_LINES, 3), 0);
    EXPECT_EQ(std::string(q.q_answer[0]), std::string(static_cast<size_t>(c.kept), 'a'));
    // If the tail of the long line were taken as a line of its own, item 2 would be read one line
    // off.
    EXPECT_EQ(slot(1), texts_of(2)) << "the next item is read from its own lines";
  }
}

}  // namespace
