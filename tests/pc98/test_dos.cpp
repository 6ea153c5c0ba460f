// SPDX-License-Identifier: GPL-2.0-or-later
// Directory search, calendar time and the random generator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// Runs each test in a fresh empty directory.
class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override { boot(&host); }
  static void touch(const char* name) {
    std::FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  static std::vector<std::string> search(const char* pattern) {
    std::vector<std::string> found;
    pc98::ffblk block{};
    for (int r = pc98::findfirst(pattern, &block, pc98::FA_NORMAL); r == 0;
         r = pc98::findnext(&block)) {
      found.emplace_back(block.ff_name);
      if (found.size() > 100) break;
    }
    return found;
  }
  test_support::FakeHost host;
  test_support::TempDir dir{true};
};

TEST_F(DirectorySearch, NothingToFind) {
  pc98::ffblk block{};
  EXPECT_NE(pc98::findfirst("rec*.rec", &block, pc98::FA_NORMAL), 0);
}

TEST_F(DirectorySearch, RecordHeadersCaseInsensitiveSortedNormalFilesOnly) {
  for (const char* n :
       {"recb.rec", "RECA.REC", "recabc.rec", "rec.rec", "arabc.rec", "recabc.txt", "xrec.rec",
        "recverylongname.rec", "rec a.rec", "recabc.rec.bak", "rec.recx"})
    touch(n);
  ASSERT_EQ(mkdir("recdir.rec", 0755), 0);
  ASSERT_EQ(symlink("/nonexistent", "recbad.rec"), 0);
  EXPECT_EQ(search("rec*.rec"),
            (std::vector<std::string>{"RECA.REC", "rec.rec", "recabc.rec", "recb.rec"}));
}

TEST(FileNames, LettersCompareWithoutCaseAndNothingElseDoes) {
  EXPECT_TRUE(pc98::same_file_name("RECabc.REC", "recABC.rec"));
  EXPECT_TRUE(
      pc98::same_file_name("ARABI.REC", "arabi.rec"));  // I too, which a Turkish locale keeps
  EXPECT_FALSE(pc98::same_file_name("arabc.rec", "arabd.rec"));
  EXPECT_FALSE(pc98::same_file_name("arabc.rec", "arabc.re"));
  EXPECT_FALSE(pc98::same_file_name("@", "`"));        // one bit apart, but no letters
  EXPECT_FALSE(pc98::same_file_name("\xC9", "\xE9"));  // bytes past ASCII stand as they are
}

TEST_F(DirectorySearch, FindnextPastTheEndKeepsFailing) {
  touch("rec1.rec");
  pc98::ffblk block{};
  ASSERT_EQ(pc98::findfirst("rec*.rec", &block, pc98::FA_NORMAL), 0);
  EXPECT_STREQ(block.ff_name, "rec1.rec");
  EXPECT_NE(pc98::findnext(&block), 0);
  EXPECT_NE(pc98::findnext(&block), 0);
}

TEST_F(DirectorySearch, QuestionMarkMatchesOneCharacter) {
  for (const char* n : {"ar1.rec", "ar12.rec", "br1.rec"}) touch(n);
  EXPECT_EQ(search("?r?.rec"), (std::vector<std::string>{"ar1.rec", "br1.rec"}));
}

TEST(Clock, CalendarTimeComesFromTheHost) {
  test_support::FakeHost host;
  boot(&host);
  host.calendar = 1700000000;
  EXPECT_EQ(pc98::time_seconds(), 1700000000);
  host.now = 5000;
  EXPECT_EQ(pc98::time_seconds(), 1700000005);
}

TEST(Random, FollowsTheCStandardsExampleGenerator) {
  pc98::srand15(1);
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(pc98::rand15());
  EXPECT_EQ(got, (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
  pc98::srand15(1);
  EXPECT_EQ(pc98::rand15(), 16838);  // the same seed, the same draws
}

TEST(Random, DrawsStayIn15Bits) {
  pc98::srand15(12345);
  for (int i = 0; i < 10000; ++i) {
    int r = pc98::rand15();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

}  // namespace
