// SPDX-License-Identifier: GPL-2.0-or-later
// The built program on files that are not what they should be: reads that fail part way, pipes
// and devices in the place of its files. It never aborts and never hangs.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/koyomi_main.h"
#include "learner.h"
#include "support/params.h"

namespace {

using learner::command;
using learner::crlf;
using learner::lines_of;
using learner::Session;

const std::string kRecord = "key RETURN\n";        // the one listed record
const std::string kEnd = "key ESC\nkey RETURN\n";  // 終了 and the farewell's key

std::string header(const std::string& dat = "jnenpyo.dat") {
  return crlf({"taro", "22", "t", dat, "arabc.rec", "brabc.rec", "crabc.rec"});
}

// Every read of the file fails with EIO from its opening number after (0: the first) on.
void failing_reads(Session& s, const std::string& file, int after = 0) {
  std::string asan = "verify_asan_link_order=0";  // the fault library is preloaded before it
  if (const char* more = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + more;
  s.env = {{"LD_PRELOAD", KOYOMI_READ_FAULT},
           {"KOYOMI_EIO_FILE", file},
           {"KOYOMI_EIO_AFTER", std::to_string(after)},
           {"ASAN_OPTIONS", asan}};
}

bool failure_box(const Session& s) { return s.find("ファイルが読み込めません") >= 0; }
bool menu_shown(const Session& s) { return s.find("\" 進   行  \"") >= 0; }

TEST(ReadErrors, AFailingChronologyEndsTheStartInTheFailureBox) {
  Session s;
  s.write("recabc.rec", header());
  failing_reads(s, "jnenpyo.dat");
  ASSERT_EQ(s.run(kRecord + "key RETURN\n"), 0) << s.err();
  EXPECT_TRUE(failure_box(s));
  EXPECT_FALSE(menu_shown(s));
}

TEST(ReadErrors, SettingsAndResultsThatCannotBeReadStartAtZero) {
  for (const char* file : {"jnp.sys", "arabc.rec"}) {
    Session s;
    s.write("recabc.rec", header());
    s.write("jnp.sys", "0 0 0 1 0 0 2 0");
    s.write("arabc.rec", lines_of(257, "1 1"));
    failing_reads(s, file);
    ASSERT_EQ(s.run(kRecord + kEnd), 0) << file << ": " << s.err();
    EXPECT_TRUE(menu_shown(s)) << file;
    EXPECT_FALSE(failure_box(s)) << file;
  }
}

TEST(ReadErrors, ALaterReadOfTheDataFileSkipsTheSetAndKeepsTheSessionsSettings) {
  Session s;
  s.write("recabc.rec", header());
  failing_reads(s, "jnenpyo.dat", 1);  // the start reads it; the set's read fails
  // 効果音 on, 進行, ﾒﾆｭｰへ at the continue question, 終了.
  ASSERT_EQ(s.run(kRecord + command(6) + command(0) + "key ESC\n" + kEnd), 0) << s.err();
  EXPECT_GE(s.find("続ける"), 0) << "the continue question after the skipped set";
  EXPECT_EQ(s.read("jnp.sys"), crlf({"0", "0", "0", "1", "0", "0", "0", "0"}));
}

struct SpecialCase {
  const char* name;
  const char* file;
  bool fifo;    // else a link to /dev/zero
  bool starts;  // the menu comes, else the failure box
};
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFiles, CannotBeReadAndHoldNothingUp) {
  const SpecialCase& c = GetParam();
  Session s;
  s.write("recabc.rec", header("other.dat"));
  std::filesystem::copy_file(s.path("jnenpyo.dat"), s.path("other.dat"));
  std::filesystem::remove(s.path(c.file));
  ASSERT_EQ(
      c.fifo ? mkfifo(s.path(c.file).c_str(), 0644) : symlink("/dev/zero", s.path(c.file).c_str()),
      0);
  s.time_limit_s = 30;
  ASSERT_EQ(s.run(kRecord + (c.starts ? kEnd : "key RETURN\n")), 0) << s.err();
  EXPECT_EQ(menu_shown(s), c.starts);
  EXPECT_EQ(failure_box(s), !c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialFiles,
    ::testing::Values(SpecialCase{"SettingsPipe", "jnp.sys", true, true},
                      SpecialCase{"ResultPipe", "arabc.rec", true, true},
                      SpecialCase{"DataPipeNamedByTheHeader", "other.dat", true, false},
                      SpecialCase{"DataEndlessDevice", "other.dat", false, false}),
    test_support::CaseName());

TEST(StartedInALearnerDir, AChronologyThatIsNoFileStopsTheStartWithAMessage) {
  for (bool fifo : {true, false}) {
    Session s(false);
    std::filesystem::create_directory(s.path("learner"));
    const std::string data = s.path("learner/jnenpyo.dat");
    ASSERT_EQ(fifo ? mkfifo(data.c_str(), 0644) : symlink("/dev/zero", data.c_str()), 0);
    s.time_limit_s = 30;
    EXPECT_EQ(s.run(kRecord, {"--dir", "learner"}), EXIT_LEARNER_DIR) << (fifo ? "pipe" : "device");
    EXPECT_NE(s.err().find("jnenpyo.dat cannot be read"), std::string::npos) << s.err();
  }
}

}  // namespace
