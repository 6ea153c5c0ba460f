// SPDX-License-Identifier: GPL-2.0-or-later
// A class with weeks of made-up but lawful history: each learner practises on some days, in
// exam sets of ten as the program asks them, right more often as the weeks go by. Writes the
// class report as the self-contained page, and its JSON.
//
//   koyomi_report_class STUDENTS DAYS NOW_SECONDS DAT OUT.html [OUT.json]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "report/report.h"
#include "report/report_json.h"
#include "report_page.h"
#include "report_sim.h"

namespace {

using namespace report;

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s STUDENTS DAYS NOW_SECONDS DAT OUT.html [OUT.json]\n", argv[0]);
    return 2;
  }
  int students = std::atoi(argv[1]), days = std::atoi(argv[2]);
  int64_t now = std::atoll(argv[3]) * 1000;
  std::ifstream in(argv[4], std::ios::binary);
  std::stringstream dat;
  dat << in.rdbuf();
  Chronology c;
  if (!read_chronology(dat.str(), c)) {
    std::fprintf(stderr, "%s: no chronology\n", argv[4]);
    return 1;
  }
  std::vector<int> ids;
  for (const Item& i : c.items) ids.push_back(i.id);
  std::mt19937 rng(20270101);
  int64_t today = day_of(now, JAPAN_UTC_OFFSET_MINUTES);
  int64_t first = (today - days + 1) * MS_PER_DAY - JAPAN_UTC_OFFSET_MINUTES * 60'000LL;
  std::vector<Learner> learners;
  for (int n = 1; n <= students; ++n)
    learners.push_back(report_sim::learner(n, days, first, ids, rng));
  ClassReport r = make_report(c, learners, {now});
  nlohmann::json j = class_json(c, r);
  if (!write(argv[5], report_page(j)) || (argc > 6 && !write(argv[6], j.dump()))) {
    std::fprintf(stderr, "cannot write the output\n");
    return 1;
  }
  return 0;
}
