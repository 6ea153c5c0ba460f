// A class with weeks of made-up but lawful history: each learner practises on some days, in
// exam sets of ten as the program asks them, right more often as the weeks go by. Writes the
// class report as the self-contained page, and its JSON.
//
//   koyomi_report_class STUDENTS DAYS NOW_SECONDS DAT OUT.html [OUT.json]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "report/report.h"
#include "report/report_json.h"
#include "report_page.h"

namespace {

using namespace report;

constexpr int kSetSize = 10;
constexpr int64_t kHourMs = 3'600'000;
const char* const kFamily[] = {"青木", "井上", "上田", "江藤", "大野", "加藤", "木村",
                               "工藤", "小林", "佐藤", "清水", "鈴木", "高橋", "田中",
                               "中村", "西田", "野口", "橋本", "藤田", "松本"};
const char* const kGiven[] = {"葵", "蓮", "陽菜", "湊"};

// One learner's sets over the days, through the program's own rules: the set takes the first
// items not yet passed, each asked once; right at the first try moves the streak on.
Learner simulate(int number, int days, int64_t first_day_ms, const std::vector<int>& ids,
                 std::mt19937& rng) {
  Learner l;
  l.number = number;
  l.name = std::string(kFamily[(number - 1) % 20]) + " " + kGiven[(number - 1) / 20 % 4];
  l.has_history = true;
  const size_t items = ids.size();
  for (Record& r : l.now) r.assign(items, {});
  std::uniform_real_distribution<double> u(0, 1);
  const double keen = 0.3 + 0.6 * u(rng);  // how often this learner practises
  int64_t version = 0;
  for (int d = 0; d < days; ++d) {
    if (u(rng) > keen) continue;
    int sets = 1 + static_cast<int>(u(rng) * 3);
    for (int s = 0; s < sets; ++s) {
      int f = static_cast<int>(u(rng) * FORMAT_COUNT);
      Record after = l.now[f];
      int asked = 0;
      double right = 0.45 + 0.4 * d / days;
      for (size_t i = 0; i < items && asked < kSetSize; ++i) {
        if (after[i].streak >= 2) continue;
        ++after[i].asked;
        after[i].streak = u(rng) < right ? after[i].streak + 1 : 0;
        ++asked;
      }
      int64_t at = first_day_ms + d * MS_PER_DAY + (9 + s) * kHourMs;
      std::vector<Change> ch = changes_between(at, f, ++version, l.now[f], after, ids);
      l.history.insert(l.history.end(), ch.begin(), ch.end());
      l.now[f] = after;
    }
  }
  return l;
}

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
  for (int n = 1; n <= students; ++n) learners.push_back(simulate(n, days, first, ids, rng));
  ClassReport r = make_report(c, learners, {now});
  nlohmann::json j = class_json(c, r);
  if (!write(argv[5], report_page(j)) || (argc > 6 && !write(argv[6], j.dump()))) {
    std::fprintf(stderr, "cannot write the output\n");
    return 1;
  }
  return 0;
}
