// SPDX-License-Identifier: GPL-2.0-or-later
// koyomi-dat report on the zips the browser edition exports and on desktop learner directories:
// the tables the server's report gives for the same files.
#include <gtest/gtest.h>

#include <filesystem>

#include "class_fixture.h"
#include "pc98/sjis.h"
#include "report/tables.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

namespace cf = class_fixture;
using test_support::read_file;
using test_support::shell;
using test_support::write_file;

const std::string kShippedDat = KOYOMI_BINARY_DIR "/share/koyomi/jnenpyo.dat";

// A learner's files as the program leaves them, the record header in Shift-JIS.
void write_learner(const fs::path& dir, const cf::Student& s,
                   const std::array<cf::Counts, 3>& formats) {
  fs::create_directories(dir);
  const std::string& key = s.key;
  write_file(dir / ("rec" + key + ".rec"), pc98::to_sjis(s.name) + "\r\n22\r\n" +
                                               pc98::to_sjis("日本史年表") +
                                               "\r\njnenpyo.dat\r\nar" + key + ".rec\r\nbr" + key +
                                               ".rec\r\ncr" + key + ".rec\r\n");
  for (int f = 0; f < 3; ++f) write_file(dir / cf::result_name(s, f), cf::result_file(formats[f]));
  write_file(dir / "jnp.sys", "1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n0\r\n");
  fs::copy_file(kShippedDat, dir / "jnenpyo.dat");
}

// Each fixture student's counts after the last save of each format.
std::array<cf::Counts, 3> final_counts(int number) {
  std::array<cf::Counts, 3> out;
  for (const cf::Save& save : cf::saves())
    if (save.number == number) out[save.format] = save.counts;
  return out;
}

class DatReport : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path cls = root() / "class";
    fs::create_directories(cls);
    for (const cf::Student& s : cf::students()) {
      fs::path staging = root() / "staging" / s.key;
      write_learner(staging, s, final_counts(s.number));
      std::string zip = (cls / (std::to_string(s.number) + ".zip")).string();
      ASSERT_EQ(shell(std::string(KOYOMI_NODE) + " " + KOYOMI_SOURCE_DIR +
                      "/tests/report/export_zip.mjs " + KOYOMI_SOURCE_DIR + "/web/zip.js " + zip +
                      " " + staging.string()),
                0);
    }
    for (const cf::Desktop& d : cf::desktop())
      write_learner(cls / d.student.key, d.student, d.formats);
  }

  int run(const std::string& args) {
    return shell(std::string("LANGUAGE= LC_ALL=C.UTF-8 ") + KOYOMI_DAT_BIN + " report " + args +
                 " >" + (root() / "out").string() + " 2>" + (root() / "err").string());
  }
  std::string out() const { return read_file(root() / "out"); }
  std::string err() const { return read_file(root() / "err"); }
  fs::path path(const std::string& name) const { return root() / name; }
  fs::path root() const { return fs::path(tmp_.path()); }

  test_support::TempDir tmp_;
};

// The table's rows from its column names on, up to the empty line after it.
std::string block_from(const std::string& text, const std::string& head) {
  size_t at = text.find(head);
  if (at == std::string::npos) return "";
  size_t end = text.find("\r\n\r\n", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

TEST_F(DatReport, FiveBrowserZipsAndTwoDesktopDirectories) {
  ASSERT_EQ(run("--tsv " + path("class.tsv").string() + " " + path("class").string()), 0) << err();
  std::string tsv = read_file(path("class.tsv"));
  EXPECT_EQ(tsv.substr(0, 3), "\xEF\xBB\xBF");
  std::string items = block_from(tsv, "順位\t");
  // Seven students: one of them is 14.3 %.
  EXPECT_NE(
      items.find(
          "\r\n1\t4\t391\t倭が朝鮮半島に進出したとされる\t古墳以前\t28.6\t0.0\t14.3\t0.0\t0.0\t0.0\r\n"
          "2\t10\t603\t冠位十二階の制定\t飛鳥\t0.0\t14.3\t0.0\t0.0\t28.6\t0.0\r\n"
          "3\t2\t107\t倭国王が後漢に生口を献上\t古墳以前\t14.3\t14.3\t"),
      std::string::npos)
      << items.substr(0, 600);
  // Every student by name, in the order given, each said to have no history.
  std::string students = block_from(tsv, "出席番号\t");
  for (const char* name : {"\r\n1\t青木\t", "\r\n5\t大野\t", "\r\n6\t加藤\t", "\r\n7\t木村\t"})
    EXPECT_NE(students.find(name), std::string::npos) << name;
  EXPECT_NE(students.find("\t履歴なし\t"), std::string::npos);
  for (const char* name : {"青木", "木村"})
    EXPECT_NE(err().find(std::string(name) + ": today's state only, no history"), std::string::npos)
        << err();
  EXPECT_NE(block_from(tsv, "時代\t項目数").find("\r\n古墳以前\t8\t"), std::string::npos);

  // The same directory zipped by a desktop's zip tool (deflated) gives the same table.
  fs::path dir = path("class") / "kim";
  ASSERT_EQ(shell("cd " + dir.string() + " && zip -q -9 " + path("kim.zip").string() + " *"), 0);
  fs::remove_all(dir);
  ASSERT_EQ(shell("cp " + path("kim.zip").string() + " " + path("class").string()), 0);
  ASSERT_EQ(run("--tsv " + path("again.tsv").string() + " " + path("class").string()), 0) << err();
  EXPECT_EQ(block_from(read_file(path("again.tsv")), "順位\t"), items);
}

// A desktop folder still on the first edition of the chronology: its counts are by the old
// positions and follow each item's id to the class chronology's.
TEST_F(DatReport, ALearnerOnAnEarlierEditionIsCountedByItemId) {
  fs::path old = path("class") / "8-old";
  write_learner(old, {8, "古田", "old"}, {cf::Counts{{17, {1, 0}}}, cf::Counts{}, cf::Counts{}});
  fs::copy_file(KOYOMI_SOURCE_DIR "/tests/editions/jnenpyo-1.dat", old / "jnenpyo.dat",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(run(path("class").string()), 0) << err();
  // Line 18 of the old file is the item with id 18, at position 16 (項目 17) now: 1 of 8.
  EXPECT_NE(out().find("\t17\t670\t庚午年籍の作成\t飛鳥\t12.5\t0.0\t"), std::string::npos)
      << out().substr(0, 2000);
}

TEST_F(DatReport, ThePageHoldsEverythingItNeeds) {
  ASSERT_EQ(run("--html " + path("class.html").string() + " --clock " +
                std::to_string(cf::kNow / 1000) + " " + path("class").string()),
            0)
      << err();
  std::string html = read_file(path("class.html"));
  EXPECT_NE(html.find("<title>クラスの成績 2027-01-05</title>"), std::string::npos);
  EXPECT_NE(html.find("var uPlot="), std::string::npos);
  EXPECT_NE(html.find("window.koyomiReport"), std::string::npos);
  // Nothing from elsewhere: no address in a src or href.
  EXPECT_EQ(html.find(" src="), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  // A name cannot close the data's script element.
  EXPECT_EQ(html.find("</script><script>"), std::string::npos);

  // Opened from the disk in Chromium, it draws and asks for nothing but itself.
  std::string url = "file://" + path("class.html").string();
  ASSERT_EQ(
      shell(std::string(KOYOMI_NODE) + " " + KOYOMI_SOURCE_DIR + "/tests/report/chrome.mjs --url " +
            url + " --profile " + path("profile").string() + " > " + path("chrome.json").string()),
      0)
      << read_file(path("chrome.json"));
  std::string seen = read_file(path("chrome.json"));
  EXPECT_NE(seen.find("\"requests\":[\"" + url + "\"],\"errors\":[]"), std::string::npos) << seen;
}

TEST_F(DatReport, ABrokenZipIsNamedAndNoStudentIsLost) {
  write_file(path("class") / "8.zip", "PK\x03\x04 not really");
  EXPECT_EQ(run(path("class").string()), 1);
  EXPECT_NE(err().find("8.zip: not a .zip file"), std::string::npos) << err();
  EXPECT_NE(out().find("\r\n7\t木村\t"), std::string::npos);  // the others are still reported
  // A zip of someone's other files holds no record: said so, and the class is still reported.
  ASSERT_EQ(shell("cd " + path("class").string() + "/kat && zip -q " + path("class").string() +
                  "/9.zip jnp.sys"),
            0);
  EXPECT_EQ(run(path("class").string()), 1);
  EXPECT_NE(err().find("9.zip: no learner's record in it"), std::string::npos) << err();
  EXPECT_EQ(run(path("nowhere").string()), 1);
  EXPECT_NE(err().find("nowhere: cannot be read"), std::string::npos) << err();
}

}  // namespace
