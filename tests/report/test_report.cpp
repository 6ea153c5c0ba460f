// SPDX-License-Identifier: GPL-2.0-or-later
// The report's figures for a class whose every save is known: each one worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "class_fixture.h"
#include "report/report.h"
#include "report/report_json.h"

namespace {

using namespace report;
namespace cf = class_fixture;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const Chronology& shipped() {
  static Chronology c = [] {
    Chronology out;
    EXPECT_TRUE(read_chronology(read_all(KOYOMI_BINARY_DIR "/share/koyomi/jnenpyo.dat"), out));
    return out;
  }();
  return c;
}

std::vector<int> ids() {
  std::vector<int> out;
  for (const Item& i : shipped().items) out.push_back(i.id);
  return out;
}

// The learners as a server keeps them: each save's changes from the previous version.
std::vector<Learner> class_with_history() {
  std::vector<Learner> out;
  for (const cf::Student& s : cf::students()) {
    Learner l;
    l.number = s.number;
    l.name = s.name;
    l.has_history = true;
    out.push_back(l);
  }
  int64_t version = 0;
  for (const cf::Save& save : cf::saves()) {
    Learner& l = out[save.number - 1];
    Record after = read_result(cf::result_file(save.counts), cf::kItems);
    std::vector<Change> ch =
        changes_between(save.at, save.format, ++version, l.now[save.format], after, ids());
    l.history.insert(l.history.end(), ch.begin(), ch.end());
    l.now[save.format] = after;
  }
  return out;
}

ClassReport fixture_report() { return make_report(shipped(), class_with_history(), {cf::kNow}); }

using Classes = std::array<int, SCORE_CLASS_COUNT>;  // 未答, 合格, あと一歩, 残念
const Classes kNone = {257, 0, 0, 0};

TEST(ClassReport, PerStudentFiguresOfTheFixtureClass) {
  ClassReport r = fixture_report();
  ASSERT_EQ(r.rows.size(), 5u);
  EXPECT_EQ(r.active_days.back(), "2027-01-05");
  EXPECT_EQ(r.active_days.front(), "2026-12-23");
  struct Want {
    int64_t last;
    int days_active;
    int sets_day1, sets_day2;
    ClassCounts classes;
  };
  const Want want[] = {
      {cf::kDay2 + 11 * cf::kHour, 2, 1, 2, {{{254, 1, 1, 1}, {256, 0, 1, 0}, kNone}}},
      {cf::kDay1 + 15 * cf::kHour, 1, 2, 0, {{{255, 0, 1, 1}, kNone, kNone}}},
      {cf::kDay2 + 10 * cf::kHour, 1, 0, 1, {{kNone, kNone, {255, 0, 1, 1}}}},
      {0, 0, 0, 0, {{kNone, kNone, kNone}}},
      {cf::kDay2 + 10 * cf::kHour, 2, 1, 1, {{{255, 2, 0, 0}, kNone, kNone}}},
  };
  for (size_t i = 0; i < 5; ++i) {
    const StudentRow& s = r.rows[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.number, static_cast<int>(i) + 1);
    EXPECT_EQ(s.last_activity, want[i].last);
    EXPECT_EQ(s.days_active, want[i].days_active);
    ASSERT_EQ(s.sets_per_day.size(), static_cast<size_t>(ACTIVE_DAYS));
    std::vector<int> sets(ACTIVE_DAYS, 0);
    sets[ACTIVE_DAYS - 2] = want[i].sets_day1;
    sets[ACTIVE_DAYS - 1] = want[i].sets_day2;
    EXPECT_EQ(s.sets_per_day, sets);
    EXPECT_EQ(s.classes, want[i].classes);
  }
}

TEST(ClassReport, ItemsMostMissedFirstAndErasSummed) {
  ClassReport r = fixture_report();
  ASSERT_EQ(r.item_rows.size(), 257u);
  // Missed by one student each: positions 3 and 9 (passed by none) before 1 (passed by one);
  // then the items nobody missed, those nobody passed first; position 0, passed by two, last.
  std::vector<int> head;
  for (int i = 0; i < 5; ++i) head.push_back(r.item_rows[i].pos);
  EXPECT_EQ(head, (std::vector<int>{3, 9, 1, 2, 4}));
  EXPECT_EQ(r.item_rows.back().pos, 0);
  using F = std::array<int, FORMAT_COUNT>;
  EXPECT_EQ(r.item_rows[0].shares.missed, (F{1, 0, 0}));
  EXPECT_EQ(r.item_rows[1].shares.missed, (F{0, 0, 1}));
  EXPECT_EQ(r.item_rows[2].shares.missed, (F{1, 0, 0}));
  EXPECT_EQ(r.item_rows[2].shares.passed, (F{1, 0, 0}));
  EXPECT_EQ(r.item_rows.back().shares.passed, (F{2, 0, 0}));
  EXPECT_EQ(r.item_rows.back().shares.missed, (F{0, 0, 0}));

  ASSERT_EQ(r.era_rows.size(), shipped().eras.size());
  EXPECT_EQ(shipped().eras[0], "古墳以前");
  EXPECT_EQ(r.era_rows[0].items, 8);
  EXPECT_EQ(r.era_rows[0].shares.missed, (F{2, 0, 0}));
  EXPECT_EQ(r.era_rows[0].shares.passed, (F{3, 0, 0}));
  EXPECT_EQ(r.era_rows[1].shares.missed, (F{0, 0, 1}));
  EXPECT_EQ(r.era_rows[1].shares.passed, (F{0, 0, 0}));
  int items = 0;
  for (const EraRow& e : r.era_rows) items += e.items;
  EXPECT_EQ(items, 257);
}

TEST(ClassReport, ProgressOverTheDaysAndTheMissesOfEach) {
  ClassReport r = fixture_report();
  ASSERT_EQ(r.progress_days.size(), static_cast<size_t>(PROGRESS_DAYS));
  EXPECT_EQ(r.progress_days.back(), "2027-01-05");
  const int day1 = PROGRESS_DAYS - 2, day2 = PROGRESS_DAYS - 1;
  const StudentRow& aoki = r.rows[0];
  EXPECT_EQ(aoki.passed_per_day[0][day2], 1);
  EXPECT_EQ(aoki.passed_per_day[0][day1], 0);
  EXPECT_EQ(aoki.passed_per_day[0][0], 0);  // before the first save: nothing yet
  EXPECT_EQ(r.rows[4].passed_per_day[0][day2], 2);
  EXPECT_EQ(r.rows[4].passed_per_day[0][day1], 0);
  EXPECT_DOUBLE_EQ(*r.class_passed_per_day[0][day2], 0.6);
  EXPECT_DOUBLE_EQ(*r.class_passed_per_day[0][day1], 0.0);
  EXPECT_DOUBLE_EQ(*r.class_passed_per_day[1][day2], 0.0);

  auto positions = [](const StudentRow& s) {
    std::vector<std::pair<int, int>> out;
    for (const Miss& m : s.misses) out.push_back({m.pos, m.misses});
    return out;
  };
  using P = std::vector<std::pair<int, int>>;
  EXPECT_EQ(positions(r.rows[0]), (P{{1, 1}, {2, 1}}));  // the later miss first
  EXPECT_EQ(positions(r.rows[1]), (P{{3, 2}, {0, 1}}));
  EXPECT_EQ(positions(r.rows[2]), (P{{9, 1}}));
  EXPECT_EQ(positions(r.rows[3]), P{});
  EXPECT_EQ(positions(r.rows[4]), P{});
}

// A history that begins after the record did (a server that kept none before): the days since
// it began are still right, counted back from today's counts.
TEST(ClassReport, AHistoryThatStartsLateCountsBackFromToday) {
  std::vector<Learner> ls = class_with_history();
  Learner& ono = ls[4];
  ono.history.erase(ono.history.begin(), ono.history.begin() + 2);  // the first day's save lost
  ClassReport r = make_report(shipped(), ls, {cf::kNow});
  EXPECT_EQ(r.rows[4].passed_per_day[0][PROGRESS_DAYS - 1], 2);
  EXPECT_EQ(r.rows[4].passed_per_day[0][PROGRESS_DAYS - 2], 0);
  EXPECT_EQ(r.rows[4].days_active, 1);
}

// Files alone, as a zip or a learner directory holds them: today's state, no days.
TEST(ClassReport, WithoutHistoryOnlyTodayIsKnown) {
  std::vector<Learner> ls = class_with_history();
  for (Learner& l : ls) {
    l.has_history = false;
    l.history.clear();
  }
  ClassReport r = make_report(shipped(), ls, {cf::kNow});
  const StudentRow& aoki = r.rows[0];
  EXPECT_EQ(aoki.days_active, 0);
  EXPECT_EQ(aoki.passed_per_day[0].back(), 1);
  EXPECT_FALSE(aoki.passed_per_day[0][PROGRESS_DAYS - 2].has_value());
  EXPECT_FALSE(r.class_passed_per_day[0][0].has_value());
  EXPECT_DOUBLE_EQ(*r.class_passed_per_day[0].back(), 0.6);
  // The events missed are those in 残念 now, in any format.
  ASSERT_EQ(aoki.misses.size(), 1u);
  EXPECT_EQ(aoki.misses[0].pos, 1);
  EXPECT_EQ(aoki.classes, fixture_report().rows[0].classes);
}

TEST(ClassReport, ExamSetsOfOneSave) {
  auto save = [](std::vector<std::pair<Counts, Counts>> items) {
    std::vector<Change> out;
    for (auto& [b, a] : items) out.push_back({0, 0, 1, 0, 1, b, a});
    return exam_sets(out);
  };
  EXPECT_EQ(save({}), 0);                                    // a rewrite that changed nothing
  EXPECT_EQ(save({{{0, 0}, {1, 1}}, {{2, 1}, {3, 0}}}), 1);  // one set
  EXPECT_EQ(save({{{1, 1}, {3, 0}}}), 2);                    // the last of two sets sent late
  std::vector<std::pair<Counts, Counts>> eleven(11, {{0, 0}, {1, 1}});
  EXPECT_EQ(save(eleven), 2);                                // no set holds eleven items
  EXPECT_EQ(save({{{3, 1}, {0, 0}}, {{0, 0}, {0, 0}}}), 0);  // the record cleared
}

TEST(ClassReport, DaysFollowTheSchoolsCalendar) {
  // 23:30 UTC on 2027-01-03 is already the 4th in Japan.
  int64_t late = cf::kDay1 + 8 * cf::kHour + 30 * 60'000;
  EXPECT_EQ(date_of(day_of(late, JAPAN_UTC_OFFSET_MINUTES)), "2027-01-04");
  EXPECT_EQ(date_of(day_of(late, 0)), "2027-01-03");
  EXPECT_EQ(date_of(day_of(cf::kDay1 - 1, JAPAN_UTC_OFFSET_MINUTES)), "2027-01-03");
  EXPECT_EQ(date_of(day_of(-1, 0)), "1969-12-31");
  EXPECT_EQ(date_of(day_of(951'782'400'000, 0)), "2000-02-29");
}

TEST(ClassReport, TheJsonCarriesTheFigures) {
  ClassReport r = fixture_report();
  nlohmann::json j = class_json(shipped(), r);
  EXPECT_EQ(j["students_count"], 5);
  EXPECT_EQ(j["items_count"], 257);
  EXPECT_EQ(j["names"]["classes"], (nlohmann::json{"未答", "合格", "あと一歩", "残念"}));
  EXPECT_EQ(j["students"][3]["last_activity"], nullptr);
  EXPECT_EQ(j["students"][0]["classes"][0], (nlohmann::json{254, 1, 1, 1}));
  EXPECT_EQ(j["items"][0]["pos"], 3);
  EXPECT_EQ(j["items"][0]["era"], "古墳以前");
  EXPECT_EQ(j["items"][0]["missed"], (nlohmann::json{1, 0, 0}));
  EXPECT_EQ(j["students"][1]["misses"][0]["misses"], 2);
  nlohmann::json me = learner_json(shipped(), r, r.rows[0]);
  EXPECT_EQ(me["passed_per_day"][0][PROGRESS_DAYS - 1], 1);
  EXPECT_EQ(me["misses"][0]["pos"], 1);
  EXPECT_FALSE(me.contains("students"));
}

}  // namespace
