// SPDX-License-Identifier: GPL-2.0-or-later
// The chronology data file: its header in its different layouts, the item codes, and files
// that break the format.
#include <cstring>

#include "data/d_arng.h"
#include "koyomi_test.h"
#include "support/params.h"

namespace {

using kt::crlf;
using kt::write_file;

// Loads small chronology files through DataArrange and checks which eras, levels and item codes
// come out. Each test builds the file as a list of lines, and load() writes it into the fresh
// directory, sets dat_name and item_count, then runs dc_nenpyou, which returns 0 on success and 1
// when there is no usable chronology. Tests that need raw bytes or no file do those steps by hand.
// The later Lessons tests start from one loaded file and change the era and level switches, then
// look at da_selectable and the lesson list, which da_set_code has to build first.
class DataFile : public ::testing::Test {
 protected:
  // Reads lines as jnenpyo.dat for n items.
  int16_t load(const std::vector<std::string>& lines, int n) {
    write_file("jnenpyo.dat", crlf(lines));
    std::strcpy(d.dat_name, "jnenpyo.dat");
    d.item_count = static_cast<int16_t>(n);
    return d.dc_nenpyou();
  }
  // Copies the first n rows of a name table into strings so that whole lists compare at once; n is
  // not checked against the table, so it has to stay within its rows.
  std::vector<std::string> names(const char (*table)[CODE_NAME_SIZE], int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(table[i]);
    return out;
  }
  kt::TempDir dir;
  DataArrange d;
};

std::vector<std::string> era_names(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::to_string(i).insert(0, "J"));
  return out;
}

// Three items of eras 2, 0, 9 and levels 1, 2, 0, after a header.
std::vector<std::string> with_items(std::vector<std::string> header, const char* codes0 = "2 1") {
  std::vector<std::string> its = {codes0,  "1192 E0", "Q0 A0", "a b c d", "0 2",   "1600 E1",
                                  "Q1 A1", "a b c d", "9 0",   "1868 E2", "Q2 A2", "a b c d"};
  header.insert(header.end(), its.begin(), its.end());
  return header;
}

// One way of spreading the same ten eras and three levels over the header lines, with the codes
// line of the first item.
struct Layout {
  const char* name;
  std::vector<std::string> header;
  const char* codes0;
};
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

// DataFile already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HeaderLayouts : public DataFile, public ::testing::WithParamInterface<Layout> {};

TEST_P(HeaderLayouts, ReadTheSame) {
  // A header of another length would move every record, and the failure would then look like one
  // of the reader.
  ASSERT_EQ(GetParam().header.size(), static_cast<size_t>(HEADER_LINES)) << "fixture";
  ASSERT_EQ(load(with_items(GetParam().header, GetParam().codes0), 3), 0);
  EXPECT_EQ(d.jidai_count, 10);
  EXPECT_EQ(names(d.jidai_name, 10), era_names(10));
  EXPECT_EQ(d.mitudo_count, 3);
  EXPECT_EQ(names(d.mitudo_name, 3), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(std::vector<int>(d.item_jidai, d.item_jidai + 3), (std::vector<int>{2, 0, 9}));
  EXPECT_EQ(std::vector<int>(d.item_mitudo, d.item_mitudo + 3), (std::vector<int>{1, 2, 0}));
}

// Three lines, ten eras, the level count and three levels make the 17 lines of a full header.
std::vector<std::string> one_per_line() {
  std::vector<std::string> h = {"title", "comment", "10"};
  for (auto& n : era_names(10)) h.push_back(n);
  for (const char* l : {"3", "A", "B", "C"}) h.push_back(l);
  return h;
}

std::vector<std::string> all_on_one_line() {
  std::string eras = "10";
  for (auto& n : era_names(10)) eras += " " + n;
  // The count of 10 ends the era list, so the words after J9 must not be taken for the level count
  // or a level.
  std::vector<std::string> h = {"title", "comment", eras + "  ignored words", "3"};
  while (h.size() < 16) h.push_back("");
  h.push_back("A B C  ignored");
  return h;
}

INSTANTIATE_TEST_SUITE_P(Files, HeaderLayouts,
                         ::testing::Values(Layout{"NamesOnePerLine", one_per_line(), "2 1"},
                                           Layout{"AllOnOneLine", all_on_one_line(), "2 1"},
                                           Layout{"TabsAndCommentsAfterTheCodes", all_on_one_line(),
                                                  "2\t1  era two, level one"}),
                         test_support::CaseName());

TEST_F(DataFile, AMissingFileReportsOne) {
  // load() would create the file, so the name and count are set directly.
  std::strcpy(d.dat_name, "jnenpyo.dat");
  d.item_count = 3;
  EXPECT_EQ(d.dc_nenpyou(), 1);
  EXPECT_EQ(d.jidai_count, 0);
}

// A file cut short: an item whose four-line record is not all there is no item, so that it is
// neither asked (with the texts of another) nor charted.
struct CutCase {
  const char* name;
  size_t lines;                   // of the three-item file
  bool last_line_end;             // whether its last line keeps its line end
  std::vector<int> eras, levels;  // of items 0-3; the file holds three
  int16_t read = 0;               // what the load returns: 1 when no item is whole
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutShort : public DataFile, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, ItemsNotAllThereAreNoItems) {
  const CutCase& c = GetParam();
  auto lines = with_items(one_per_line());
  lines.resize(c.lines);
  std::string bytes = crlf(lines);
  if (!c.last_line_end) bytes.resize(bytes.size() - 2);
  write_file("jnenpyo.dat", bytes);
  std::strcpy(d.dat_name, "jnenpyo.dat");
  d.item_count = 4;
  d.item_jidai[2] = 5, d.item_mitudo[2] = 2;  // nothing from before the load is kept
  ASSERT_EQ(d.dc_nenpyou(), c.read);
  EXPECT_EQ(std::vector<int>(d.item_jidai, d.item_jidai + 4), c.eras);
  EXPECT_EQ(std::vector<int>(d.item_mitudo, d.item_mitudo + 4), c.levels);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.da_selectable(i), c.eras[i] >= 0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutShort,
    ::testing::Values(
        CutCase{"AfterTheHeader", HEADER_LINES, true, {-1, -1, -1, -1}, {-1, -1, -1, -1}, 1},
        CutCase{
            "AfterTheCodesOfTheSecond", HEADER_LINES + 5, true, {2, -1, -1, -1}, {1, -1, -1, -1}},
        CutCase{"BeforeTheWordGroupOfTheSecond",
                HEADER_LINES + 7,
                true,
                {2, -1, -1, -1},
                {1, -1, -1, -1}},
        CutCase{"AfterTheSecond", HEADER_LINES + 8, true, {2, 0, -1, -1}, {1, 2, -1, -1}},
        CutCase{
            "LastLineWithoutItsLineEnd", HEADER_LINES + 12, false, {2, 0, 9, -1}, {1, 2, 0, -1}}),
    test_support::CaseName());

TEST_F(DataFile, CodesOutsideTheListsMeanNoEra) {
  auto lines = with_items(one_per_line(), "10 3");  // era 10 of 0-9, level 3 of 0-2
  // The codes line of the second item, below the range instead of above it.
  lines[HEADER_LINES + 4] = "-1 -1";
  ASSERT_EQ(load(lines, 3), 0);
  EXPECT_EQ(d.item_jidai[0], -1);
  EXPECT_EQ(d.item_mitudo[0], -1);
  EXPECT_EQ(d.item_jidai[1], -1);
  // Switches all lessons on, so the refusals that follow come from the codes and not from the
  // selection. The third item, era 9 and level 0, stays selectable.
  d.da_ini_lesson(1);
  EXPECT_FALSE(d.da_selectable(0));
  EXPECT_FALSE(d.da_selectable(1));
  EXPECT_TRUE(d.da_selectable(2));
}

TEST_F(DataFile, OverLongNamesAndLinesAreCutAndTheRestStaysInStep) {
  std::vector<std::string> h = {
      std::string(300, 't'), "comment",
      "2 " + std::string(200, 'x') + " " + kt::sj("奈良時代奈良時代奈良時代"), "1"};
  while (h.size() < HEADER_LINES - 1) h.push_back("");
  h.push_back("L0 " + std::string(500, 'z'));
  auto lines = with_items(h, "1 0");
  lines[HEADER_LINES + 1] = "1192 " + std::string(400, 'e');
  ASSERT_EQ(load(lines, 3), 0);
  EXPECT_EQ(d.jidai_count, 2);
  EXPECT_EQ(std::string(d.jidai_name[0]), std::string(CODE_NAME_MAX, 'x'));
  EXPECT_EQ(std::string(d.jidai_name[1]), kt::sj("奈良時代奈良時代奈"))
      << "18 bytes: never half a character";
  EXPECT_EQ(d.mitudo_count, 1);
  EXPECT_STREQ(d.mitudo_name[0], "L0");
  EXPECT_EQ(d.item_jidai[0], 1);
  EXPECT_EQ(d.item_jidai[1], 0);
  EXPECT_EQ(d.item_mitudo[1], -1) << "level 2 of one level";
}

// The format's limits by their numbers, at the boundary: an era or level name of 19 bytes is
// read whole and one of 20 loses its last byte; a line of 126 bytes is read whole and one of 127
// loses its last byte.
TEST_F(DataFile, ANameHolds19BytesAndALine126) {
  const std::string nine = kt::sj("奈良奈良奈良奈良奈");  // 18 bytes
  std::vector<std::string> h = {
      "t", "c", "3 " + std::string(19, 'x') + " " + std::string(20, 'y') + " " + nine + "a", "13"};
  while (h.size() < HEADER_LINES - 1) h.push_back("");
  std::string levels;
  for (int i = 0; i < 13; ++i) levels += "L" + std::to_string(i) + " ";
  h.push_back(levels);
  struct Case {
    size_t bytes;  // of the first item's codes line, which ends in level 12
    int level;
  };
  for (const Case& c : {Case{126, 12}, Case{127, 1}}) {
    SCOPED_TRACE(c.bytes);
    ASSERT_EQ(load(with_items(h, ("0" + std::string(c.bytes - 3, ' ') + "12").c_str()), 3), 0);
    EXPECT_EQ(std::string(d.jidai_name[0]), std::string(19, 'x'));
    EXPECT_EQ(std::string(d.jidai_name[1]), std::string(19, 'y'));
    EXPECT_EQ(std::string(d.jidai_name[2]), nine + "a");
    EXPECT_EQ(d.mitudo_count, 13);
    EXPECT_EQ(d.item_mitudo[0], c.level);
  }
}

TEST_F(DataFile, MoreEraNamesThanTheTableAreReadPastAndDropped) {
  std::string eras = "30";
  for (auto& n : era_names(30)) eras += " " + n;
  std::vector<std::string> h = {"t", "c", eras, "2"};
  while (h.size() < 16) h.push_back("");
  h.push_back("A B");
  // The names beyond the table still have to be consumed, or the level count 2 would be sought
  // among them. Only one of the three records is loaded, and its era 21 lies within the table.
  ASSERT_EQ(load(with_items(h, "21 1"), 1), 0);
  EXPECT_EQ(d.jidai_count, JIDAI_MAX);
  EXPECT_STREQ(d.jidai_name[21], "J21");
  EXPECT_EQ(d.mitudo_count, 2);
  EXPECT_STREQ(d.mitudo_name[1], "B");
  EXPECT_EQ(d.item_jidai[0], 21);
}

TEST_F(DataFile, BinaryGarbageReadsWithoutHarm) {
  std::string junk;
  // Since 131 is odd, every 256 bytes run through all byte values, zeros and line ends included;
  // the sequence starts 7, 138, 13.
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
  write_file("jnenpyo.dat", junk);
  std::strcpy(d.dat_name, "jnenpyo.dat");
  d.item_count = 600;
  EXPECT_EQ(d.dc_nenpyou(), 1) << "no era count where it belongs: no chronology";
  EXPECT_LE(d.jidai_count, JIDAI_MAX);
  EXPECT_LE(d.mitudo_count, MITUDO_MAX);
}

TEST_F(DataFile, AFileWithoutErasOrLevelsIsNoChronology) {
  // The chronology's table saved under the data file's name: words where the era count belongs.
  auto table = with_items({"era\tlevel\tyear", "#title\tt", "#era\tJ0", "#level\tL0"});
  EXPECT_EQ(load(table, 3), 1);
  auto no_levels = one_per_line();
  // Indexes 13 to 15 held the level count and the names A and B. Blanking them and putting 0 at
  // index 16 leaves 0 as the only number after the eras.
  no_levels[HEADER_LINES - 1] = "0";
  for (size_t i = HEADER_LINES - 4; i < HEADER_LINES - 1; ++i) no_levels[i] = "";
  EXPECT_EQ(load(with_items(no_levels), 3), 1);
}

// An era or level name of 19 bytes, the format's most, is kept whole; one of 20 loses its last
// byte, and the names after it are still read.
TEST_F(DataFile, NamesOf19BytesAreKeptAndOf20Cut) {
  std::vector<std::string> h = {"t", "c", "2 " + std::string(19, 'x') + " " + std::string(20, 'y'),
                                "2"};
  while (h.size() < HEADER_LINES - 1) h.push_back("");
  h.push_back(std::string(20, 'l') + " " + std::string(19, 'm'));
  ASSERT_EQ(load(with_items(h, "1 1"), 3), 0);
  EXPECT_EQ(std::string(d.jidai_name[0]), std::string(19, 'x'));
  EXPECT_EQ(std::string(d.jidai_name[1]), std::string(19, 'y'));
  EXPECT_EQ(std::string(d.mitudo_name[0]), std::string(19, 'l'));
  EXPECT_EQ(std::string(d.mitudo_name[1]), std::string(19, 'm'));
  EXPECT_EQ(d.item_jidai[0], 1);
}

// The item count is the file's: its whole records after the header, at most the tables' 600;
// blank lines after the last record are none.
TEST_F(DataFile, TheItemCountIsThatOfTheFile) {
  auto with_n = [](int n, int blank_lines) {
    auto lines = one_per_line();
    for (int i = 0; i < n; ++i)
      for (const std::string& l :
           {std::string("0 0"), std::to_string(1000 + i / 10) + " E" + std::to_string(i),
            std::string("Q A"), std::string("a b c d")})
        lines.push_back(l);
    lines.insert(lines.end(), static_cast<size_t>(blank_lines), "");
    return lines;
  };
  const struct {
    int records, blank_lines, count;
  } cases[] = {{3, 0, 3}, {10, 5, 10}, {600, 0, 600}, {601, 0, 600}, {1, 8, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    d.item_count = ITEM_COUNT;  // as start-up sets it before the file is read
    ASSERT_EQ(load(with_n(c.records, c.blank_lines), ITEM_COUNT), 0);
    EXPECT_EQ(d.item_count, c.count);
    EXPECT_EQ(d.item_jidai[c.count - 1], 0);
    if (c.count < ITEM_MAX) {
      EXPECT_EQ(d.item_jidai[c.count], -1);
    }
  }
  EXPECT_EQ(load(with_n(0, 2), ITEM_COUNT), 1) << "a header without items is no chronology";
}

// ---- lessons and selection

class Lessons : public DataFile {
 protected:
  void SetUp() override {
    // Eras 0, 1, 2; items 0-5 of era i % 3 and level i / 2.
    std::vector<std::string> h = {"t", "c", "3 J0 J1 J2", "3"};
    while (h.size() < 16) h.push_back("");
    h.push_back("A B C");
    for (int i = 0; i < 6; ++i) {
      for (auto l : {std::to_string(i % 3) + " " + std::to_string(i / 2), std::string("1 e"),
                     std::string("q a"), std::string("w w w w")})
        h.push_back(l);
    }
    ASSERT_EQ(load(h, 6), 0);
  }
  std::vector<int> selectable() {
    std::vector<int> out;
    for (int i = 0; i < 6; ++i)
      if (d.da_selectable(i)) out.push_back(i);
    return out;
  }
};

TEST_F(Lessons, ClearingAndSelectingAll) {
  d.da_set_code();
  d.da_ini_lesson(0);
  EXPECT_TRUE(selectable().empty());
  EXPECT_EQ(std::vector<int>(d.lesson_on, d.lesson_on + 3), (std::vector<int>{0, 0, 0}));
  // da_ini_lesson(1) turns on the eras but leaves the levels alone: with level 2 off, items 4 and
  // 5 stay out.
  d.mitudo_on[2] = 0;
  d.da_ini_lesson(1);
  EXPECT_EQ(selectable(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(d.lesson_on, d.lesson_on + 3), (std::vector<int>{1, 1, 1}));
}

TEST_F(Lessons, TheLessonsAreTheErasWithTheirSelection) {
  d.jidai_on[1] = 0;
  // An era that is off keeps its place in the lesson list with its flag at 0, so lesson and era
  // indexes agree. Items 1 and 4 belong to era 1 and drop out.
  d.da_set_code();
  EXPECT_EQ(d.lesson_count, 3);
  EXPECT_EQ(std::vector<int>(d.lesson_on, d.lesson_on + 3), (std::vector<int>{1, 0, 1}));
  EXPECT_STREQ(d.lesson_name[2], "J2");
  EXPECT_EQ(selectable(), (std::vector<int>{0, 2, 3, 5}));
}

}  // namespace
