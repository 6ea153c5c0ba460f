// SPDX-License-Identifier: GPL-2.0-or-later
// The question screen: each format's panel and texts, the rows every 24 pixels, the years
// shifted by their length, the information lines, and the question window on the text screen.
#include "pc98/bgi.h"
#include "pc98/console.h"
#include "question/drill.h"
#include "support/params.h"
#include "ui/kgi.h"

namespace {

using drill::Drill;
using drill::row_top;
using drill::Shot;

// What one format's panel has to look like. The texts are compared as a whole list, so an extra,
// missing or reordered drawing fails.
struct PanelCase {
  int format;
  std::vector<std::string> texts;  // the trace of the panel, in order
  int prompt_bottom;               // y of the prompt box's dark bottom edge
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << drill::format_name(c.format); }

class Panels : public Drill, public ::testing::WithParamInterface<PanelCase> {
 protected:
  // Clears page 1 before drawing, so that a pixel the panel does not touch reads 0. The check
  // below the last row relies on this.
  void draw(int format) {
    NenpyouPanel panel;
    panel.p_qpal();
    pc98::setactivepage(1);
    pc98::cleardevice();
    panel.p_draw(format);
  }
};

TEST_P(Panels, DrawTheirBoxesTextsAndResetRows) {
  const PanelCase& c = GetParam();
  draw(c.format);
  std::vector<std::string> texts;
  for (const auto& l : host.traced)
    if (l.rfind("text ", 0) == 0) texts.push_back(l);
  EXPECT_EQ(texts, c.texts);
  Shot s = shot();
  // The pixel above the edge still has the fill and the next one is dark, which pins the box's
  // height exactly.
  EXPECT_EQ(s.at(500, c.prompt_bottom - 1), 2) << "the prompt box's fill";
  EXPECT_EQ(s.at(500, c.prompt_bottom), 1);
  // The title box: fill 11, light 12, dark 1 reaching one pixel beyond.
  EXPECT_EQ(s.at(200, 60), 11);
  EXPECT_EQ(s.at(200, 34), 12);
  EXPECT_EQ(s.at(200, 95), 1);
  // Ten rows one under the other, each 22 high with its dark edge below: the pointer, year and
  // event cells in their reset colours.
  for (int i = 0; i < 10; ++i) {
    const int y = row_top(i);
    // One x for each cell: 16 in the pointer, 46 in the year, 200 in the event. Offsets 0 and 1
    // are the light edge, 12 and 21 are fill, 22 and 23 the dark edge, so a row uses up its whole
    // pitch of 24.
    for (const auto& [x, light, fill] :
         {std::tuple{16, 6, 8}, std::tuple{46, 5, 9}, std::tuple{200, 6, 8}}) {
      EXPECT_EQ(s.at(x, y), light) << "row " << i << " x " << x;
      EXPECT_EQ(s.at(x, y + 1), light) << "row " << i << " x " << x;
      EXPECT_EQ(s.at(x, y + 12), fill) << "row " << i << " x " << x;
      EXPECT_EQ(s.at(x, y + 21), fill) << "row " << i << " x " << x;
      EXPECT_EQ(s.at(x, y + 22), 13) << "row " << i << " x " << x;
      EXPECT_EQ(s.at(x, y + 23), 13) << "row " << i << " x " << x;
    }
  }
  // Row 9 starts at 96 + 9 * 24 = 312, so this looks at y 336, the first line after its dark edge.
  EXPECT_EQ(s.at(16, row_top(9) + 24), 0) << "nothing under the last row";
}

const char* const kTitle = "text 1 20 38 4 0 \" コヨミマスター   Mirol Company         \"";
const char* const kHint = "↑↓移動ﾘﾀｰﾝ OR ﾏｳｽ移動左ｸﾘｯｸ";

INSTANTIATE_TEST_SUITE_P(
    Formats, Panels,
    ::testing::Values(PanelCase{0,
                                {kTitle, "text 1 364 42 10 0 \"テンキーから年号を入力して下さい\"",
                                 "text 1 365 42 10 0 \"テンキーから年号を入力して下さい\"",
                                 "text 1 364 69 4 0 \"DEL全取り消し・BS１字取り消し\""},
                                96},
                      PanelCase{1,
                                {kTitle, "text 1 364 42 10 0 \"年号にあうことがらを選んで下さい\"",
                                 "text 1 365 42 10 0 \"年号にあうことがらを選んで下さい\"",
                                 std::string("text 1 364 69 4 0 \"") + kHint + "\""},
                                94},
                      PanelCase{2,
                                {kTitle, "text 1 364 18 10 0 \"語群から解答を選んで下さい\"",
                                 "text 1 365 18 10 0 \"語群から解答を選んで下さい\"",
                                 std::string("text 1 364 45 4 0 \"") + kHint + "\""},
                                72}),
    test_support::CaseName());

// The page is filled with colour 7 first, so that even drawing in the background colour 0 would
// show up in the comparison.
TEST_F(Drill, AFormatWithoutAPanelDrawsNothing) {
  pc98::setactivepage(1);
  pc98::setfillstyle(pc98::SOLID_FILL, 7);
  pc98::bar(0, 0, 639, 399);
  Shot before = shot();
  NenpyouPanel().p_draw(3);
  NenpyouPanel().p_draw(-1);
  EXPECT_EQ(shot().page, before.page);
  EXPECT_TRUE(traced("text ").empty());
}

// Pixels of colour 4 in the year cell of row i.
std::vector<bool> year_mask(const uint8_t* page, int i) {
  // Row by row, 46 pixels across and 20 down, both ends included. Two masks can be compared only
  // because they are built in this same order.
  std::vector<bool> out;
  for (int y = row_top(i) + 2; y <= row_top(i) + 21; ++y)
    for (int x = 24; x <= 69; ++x) out.push_back(page[y * pc98::SCREEN_W + x] == 4);
  return out;
}

// Checks the position twice: by the coordinates in the trace, and by the pixels, which would also
// show anything else of colour 4 in the cell.
TEST_F(Drill, YearsStandAtTwentyNineOrOneCharacterFurtherWhenShort) {
  // Event choice writes the years as the set starts: 1922, 645, 1192, 710.
  begin(1, 4);
  Shot start;
  snap(start).esc();
  ASSERT_TRUE(phase());
  for (int i = 0; i < 4; ++i) {
    const std::string year = drill::kYears[i];
    // One character is 8 pixels wide, so a three-digit year moves from 29 to 37 and its last digit
    // lines up with that of a four-digit year.
    const int x = year.size() == 4 ? 29 : 37;
    const std::string y = std::to_string(row_top(i) + 3);
    EXPECT_EQ(count("text 1 " + std::to_string(x) + " " + y + " 4 0 \"" + year + "\""), 1u) << year;
    EXPECT_EQ(count("text 1 " + std::to_string(x + 1) + " " + y + " 4 0 \"" + year + "\""), 1u)
        << year;
    // The same text drawn where it belongs on an empty cell of the other page gives the same
    // pixels.
    KGI g;
    // Page 0 serves as scratch paper. The bar reaches beyond the area the mask reads, so nothing
    // drawn there earlier can get into the result.
    pc98::setactivepage(0);
    pc98::setfillstyle(pc98::SOLID_FILL, 9);
    pc98::bar(22, row_top(i), 70, row_top(i) + 22);
    g.gsay(0, x, row_top(i) + 3, 4, year.c_str());
    g.gsay(0, x + 1, row_top(i) + 3, 4, year.c_str());
    EXPECT_EQ(year_mask(start.page.data(), i), year_mask(pc98::video::page_pixels(0), i)) << year;
  }
  for (int i = 4; i < 10; ++i)
    EXPECT_FALSE(start.has(4, 24, row_top(i) + 2, 69, row_top(i) + 21)) << "row " << i;
}

struct RowsCase {
  int format;
  bool years, events;  // what the rows of the set show before its first answer
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << drill::format_name(c.format); }

class SetRows : public Drill, public ::testing::WithParamInterface<RowsCase> {};

// The second set reuses the page of the first, so anything not reset, such as years, events, marks
// or greyed choices, would still be visible in the snapshot.
TEST_P(SetRows, AShorterSetShowsItsOwnRowsAndNothingOfTheSetBefore) {
  const RowsCase& c = GetParam();
  // A full set answered right, then a set of four on the same page: items 0-3, levels 0 1 2 0.
  begin(c.format, 10);
  rights(10).esc();
  ASSERT_TRUE(phase());
  m->item_count = 4;
  // The ESC that ended the first set left this at 1, so it is put back before the next set runs.
  m->ques_abort = 0;
  Shot s;
  snap(s).esc();
  ASSERT_TRUE(phase());
  ASSERT_EQ(m->ques.count(), 4);
  for (int i = 0; i < 10; ++i) {
    const int y = row_top(i);
    const bool in_set = i < 4;
    EXPECT_EQ(s.has(4, 24, y + 2, 67, y + 20), in_set && c.years) << "year of row " << i;
    EXPECT_EQ(s.has(4, 72, y + 2, 347, y + 20), in_set && c.events) << "event of row " << i;
    // Level 0 gives the event cell fill 7, here in rows 0 and 3. Other levels and the rows beyond
    // the set have the reset fill 8.
    EXPECT_EQ(s.at(200, y + 12), in_set && i % 3 == 0 ? 7 : 8) << "event cell of row " << i;
    EXPECT_EQ(s.at(66, y + 12), 9) << "year cell of row " << i;
    drill::Mark p = mark(s, i);
    EXPECT_EQ(p.fill, i == 0 ? 12 : 8) << "pointer of row " << i;
    EXPECT_TRUE(p.ink.empty()) << "no mark of the set before on row " << i;
  }
  if (c.format == 1) {
    for (int r = 0; r < 10; ++r) {
      // Table rows are 20 pixels apart and 16 of them are examined. The table must hold as many
      // choices as the set has questions, even though the set before filled all ten rows.
      const int ty = NenpyouPanel::TABLE_TOP + 20 * r;
      EXPECT_EQ(s.has(4, 360, ty, 620, ty + 15), r < 4) << "table row " << r;
      EXPECT_FALSE(s.has(8, 360, ty, 620, ty + 15)) << "nothing greyed in table row " << r;
    }
  }
}

// What the learner has to find is hidden: the year in format 0, the event in format 1. Format 2
// shows both from the start.
INSTANTIATE_TEST_SUITE_P(Formats, SetRows,
                         ::testing::Values(RowsCase{0, false, true}, RowsCase{1, true, false},
                                           RowsCase{2, true, true}),
                         test_support::CaseName());

struct InfoCase {
  int format;
  int y;
};
void PrintTo(const InfoCase& c, std::ostream* os) { *os << drill::format_name(c.format); }

class InformationLines : public Drill, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InformationLines, ShowTheEraTheLevelAndItsStars) {
  const InfoCase& c = GetParam();
  std::vector<kt::Item> its;
  // The era repeats after three items while the level runs on to 3, so question 3 pairs era J0
  // with a level that has no stars.
  for (int i = 0; i < 4; ++i) its.push_back(kt::item(i, i % 3, i));  // levels 0 to 3
  kt::write_file("jnenpyo.dat", kt::data_file(its, 3, 4));
  begin(c.format, 4);
  // Sized in advance because the loop hands out references to the elements, which must stay where
  // they are until phase() has filled them.
  std::vector<Shot> asked(4);
  for (auto& s : asked) snap(s).right();
  esc();
  ASSERT_TRUE(phase());
  const std::string y = " " + std::to_string(c.y) + " ";
  // Each missing star is replaced by two spaces, keeping the three strings equally wide.
  const char* const stars[] = {"★★★", "★★  ", "★    "};
  size_t from = 0;
  for (int q = 0; q < 4; ++q) {
    std::vector<std::string> want = {"text 1 500" + y + "10 0 \"重要度\"",
                                     "text 1 380" + y + "4 0 \"J" + std::to_string(q % 3) + "\""};
    // Level 3 gets no star text at all; the condition also keeps the index inside the three
    // entries of stars.
    if (q < 3) want.push_back("text 1 560" + y + "10 0 \"" + stars[q] + "\"");
    // Collected by x position in the order of want, not in drawing order. The order in which the
    // three texts are drawn is therefore left open.
    std::vector<std::string> got;
    for (const char* x : {"500", "380", "560"})
      for (const auto& l : traced(std::string("text 1 ") + x + y, from, asked[q].trace_at))
        got.push_back(l);
    EXPECT_EQ(got, want) << "level " << q;
    EXPECT_EQ(asked[q].at(600, c.y - 4), 2) << "the box repainted";
    // Moves the start on to this snapshot, so that the next question is checked against its own
    // drawings only.
    from = asked[q].trace_at;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, InformationLines,
                         ::testing::Values(InfoCase{0, 156}, InfoCase{2, 316}),
                         test_support::CaseName());

// The window covers columns 47 to 74 of rows 5 to 9: 46 marks on the left, 28 cells, 6 marks on
// the right.
TEST_F(Drill, TheQuestionWindowWrapsAtItsEdgeAndLeavesTheRestOfTheTextScreen) {
  // Marks in every cell around the window.
  for (int r = 1; r <= 20; ++r) {
    pc98::gotoxy(1, r);
    pc98::con() << "\x1b[m" << std::string(80, '#') << std::flush;
  }
  // 31 characters for a width of 28, so the last three must go on to the second line.
  NenpyouPanel().write_itimon((std::string(28, 'a') + "bcd").c_str());
  Shot s = shot();
  const std::string left(46, '#'), right(6, '#');
  EXPECT_EQ(s.row(4), std::string(80, '#'));
  EXPECT_EQ(s.row(5), left + std::string(28, 'a') + right);
  // Blanks after the text show that the window was cleared, since these cells held marks before.
  EXPECT_EQ(s.row(6), left + "bcd" + std::string(25, ' ') + right);
  for (int r = 7; r <= 9; ++r)
    EXPECT_EQ(s.row(r), left + std::string(28, ' ') + right) << "row " << r;
  EXPECT_EQ(s.row(10), std::string(80, '#'));
  // Column 80 cannot be reached in a window 28 wide, so reading it back proves that the limits
  // were lifted.
  pc98::gotoxy(80, 20);
  EXPECT_EQ(pc98::wherex(), 80) << "the whole screen is the window again";
}

}  // namespace
