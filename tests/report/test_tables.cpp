// SPDX-License-Identifier: GPL-2.0-or-later
// The tables as a spreadsheet gets them: CSV with its byte-order mark and quoting, TSV, and
// cells that must stay text.
#include <gtest/gtest.h>

#include "report/tables.h"

namespace {

using namespace report;

std::string line_of(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find("\r\n", at) + 2;
  return text.substr(at, text.find("\r\n", at) - at);
}

TEST(ReportTables, CsvQuotesAndGuardsItsCells) {
  Table t = {{"名前", "年"}, {"=HYPERLINK(\"x\")", "645"}, {"a,b", "+1"}, {"改行\nあり", "@x"}};
  std::string csv = write_table(t, Separator::comma, true);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv.substr(3),
            "名前,年\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",645\r\n"
            "\"a,b\",'+1\r\n"
            "\"改行\nあり\",'@x\r\n");
  std::string tsv = write_table(t, Separator::tab, false);
  EXPECT_EQ(tsv, "名前\t年\r\n'=HYPERLINK(\"x\")\t645\r\na,b\t'+1\r\n改行 あり\t'@x\r\n");
}

TEST(ReportTables, SharesAndTimes) {
  EXPECT_EQ(percent(2, 5), "40.0");
  EXPECT_EQ(percent(1, 3), "33.3");
  EXPECT_EQ(percent(3, 40), "7.5");
  EXPECT_EQ(percent(1, 16), "6.3");  // a half up, as the page rounds: not printf's 6.2
  EXPECT_EQ(percent(5, 5), "100.0");
  EXPECT_EQ(percent(0, 0), "");
  // 2027-01-04 10:05 in Japan.
  EXPECT_EQ(local_time(1'798'988'400'000 + 36'300'000, JAPAN_UTC_OFFSET_MINUTES),
            "2027-01-04 10:05");
  EXPECT_EQ(local_time(1'798'988'400'000 + 36'300'000, 0), "2027-01-04 01:05");
  EXPECT_EQ(local_time(0, 0), "");
}

TEST(ReportTables, ALearnerWithoutHistoryIsSaidSo) {
  ClassReport r;
  r.active_days = {"2027-01-05"};
  StudentRow s;
  s.number = 7;
  s.name = "田中";
  s.sets_per_day = {0};
  r.rows.push_back(s);
  std::string tsv = write_table(students_table(r), Separator::tab, false);
  EXPECT_EQ(line_of(tsv, 1).substr(0, 24), "7\t田中\t\t履歴なし\t\t");
}

}  // namespace
