// SPDX-License-Identifier: GPL-2.0-or-later
// The class report's query on a school of generated classes: fills a database (the server's
// schema) with classes of 40 students and weeks of history, then times the report of each class
// as the server makes it: its learners and history read, the figures, the JSON.
//
//   koyomi_report_school DB_URL STUDENTS DAYS NOW_SECONDS DAT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "report/report_json.h"
#include "report_sim.h"
#include "server/db.h"
#include "server/report_history.h"
#include "server/schema.h"

namespace {

// Students n = 0 to 39 go to the class with code "B0", 40 to 79 to "B40", and so on.
constexpr int kClassSize = 40;

// One line per item, in the record's order, ended by CR LF: an item asked 3 times with a streak of
// 1 gives "3 1".
std::string result_file(const report::Record& r) {
  std::string out;
  for (const report::Counts& c : r)
    out += std::to_string(c.asked) + " " + std::to_string(c.streak) + "\r\n";
  return out;
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s DB_URL STUDENTS DAYS NOW_SECONDS DAT\n", argv[0]);
    return 2;
  }
  int students = std::atoi(argv[2]), days = std::atoi(argv[3]);
  int64_t now = std::atoll(argv[4]) * 1000;
  std::ifstream in(argv[5], std::ios::binary);
  std::stringstream dat;
  dat << in.rdbuf();
  report::Chronology c;
  // Leaves before the database is opened, so a DAT file that can't be read adds no rows.
  if (!report::read_chronology(dat.str(), c)) return 1;
  std::vector<int> ids;
  for (const report::Item& i : c.items) ids.push_back(i.id);

  auto db = server::open_db(argv[1]);
  server::migrate(*db);
  auto filling = std::chrono::steady_clock::now();
  // The whole fill is one transaction, closed by the commit after the loop, so there is no commit
  // per row.
  db->begin();
  int64_t teacher = db->query(
                          "INSERT INTO teachers (name, password_hash, must_change, created) "
                          "VALUES ('bench', 'x', 0, 0) RETURNING id")
                        .at(0)
                        .i(0);
  // The seed is fixed and all learners draw from this one generator in turn: the same arguments
  // and item ids give the same history, and an extra draw changes every learner after it.
  std::mt19937 rng(20270101);
  int64_t today = report::day_of(now, report::JAPAN_UTC_OFFSET_MINUTES);
  // The first day's midnight in Japan, as UTC milliseconds. With days = 1 it is today's own
  // midnight; with 7 it lies six days earlier, so that today is the last day simulated.
  int64_t first =
      (today - days + 1) * report::MS_PER_DAY - report::JAPAN_UTC_OFFSET_MINUTES * 60'000LL;
  std::vector<int64_t> classes;
  size_t rows = 0;
  for (int n = 0; n < students; ++n) {
    // True at n = 0, 40, 80: 100 students make three classes, the last with 20.
    if (n % kClassSize == 0)
      classes.push_back(
          db->query("INSERT INTO classes (code, teacher_id, name, created) VALUES (?, ?, ?, 0) "
                    "RETURNING id",
                    {"B" + std::to_string(n), teacher, "class " + std::to_string(n / kClassSize)})
              .at(0)
              .i(0));
    // Numbers start again at 1 in each class: n = 40 becomes number 1 of the second.
    report::Learner l = report_sim::learner(n % kClassSize + 1, days, first, ids, rng);
    int64_t student =
        db->query(
              "INSERT INTO students (class_id, number, name, password_hash, must_change, joined) "
              "VALUES (?, ?, ?, 'x', 0, 0) RETURNING id",
              {classes.back(), int64_t{l.number}, l.name})
            .at(0)
            .i(0);
    for (int f = 0; f < report::FORMAT_COUNT; ++f) {
      // Format 0 gives "arbch.rec", format 1 "brbch.rec".
      std::string name = std::string(1, static_cast<char>('a' + f)) + "rbch.rec";
      // The version goes in first, because the files row needs its id.
      int64_t v =
          db->query(
                "INSERT INTO file_versions (student_id, name, bytes, size, accepted) VALUES (?, ?, ?, ?, ?) "
                "RETURNING id",
                {student, name, server::Blob{result_file(l.now[f])}, int64_t{0}, now})
              .at(0)
              .i(0);
      db->query("INSERT INTO files (student_id, name, version_id) VALUES (?, ?, ?)",
                {student, name, v});
    }
    server::store_changes(*db, student, "bch", l.history);
    rows += l.history.size();
  }
  db->commit();
  std::printf("filled: %d students in %zu classes, %zu history rows, in %.0f ms\n", students,
              classes.size(), rows, ms_since(filling));

  std::vector<double> times;
  size_t bytes = 0;
  auto all = std::chrono::steady_clock::now();
  for (int64_t cls : classes) {
    auto t = std::chrono::steady_clock::now();
    // The transaction covers only the reading; the figures and the JSON come after its commit but
    // still count in the time.
    db->begin();
    std::vector<report::Learner> learners = server::class_learners(*db, cls, c.items.size());
    db->commit();
    report::ClassReport r = report::make_report(c, learners, {now});
    bytes += report::class_json(c, r).dump().size();
    times.push_back(ms_since(t));
  }
  double total = ms_since(all);
  // Sorting puts the slowest last and the median in the middle; of four times, the third is taken.
  std::sort(times.begin(), times.end());
  std::printf(
      "class report (40 students): median %.1f ms, slowest %.1f ms; all %zu classes %.0f ms; "
      "%zu KB of JSON each\n",
      times[times.size() / 2], times.back(), times.size(), total, bytes / times.size() / 1024);
  return 0;
}
