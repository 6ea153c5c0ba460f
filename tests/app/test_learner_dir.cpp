// The step that readies a learner directory: a new edition of the chronology replaces an earlier
// one, and every record that uses it keeps each item's counts; anything else is left alone.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/learner_dir.h"
#include "data/koyomi_test.h"
#include "pc98/fs.h"

namespace {

namespace stdfs = std::filesystem;
using kt::crlf;
using kt::read_file;
using kt::write_file;

constexpr long kNow = 1700000000;

// Two small editions: the first without ids (its items are 1 to 4 by position), the second with
// item 4 retired, item 5 new and the others in another order.
std::string edition(const std::vector<int>& ids) {
  std::vector<std::string> lines = kt::header(1, 3);
  for (size_t i = 0; i < ids.size(); ++i) {
    kt::Item it = kt::item(ids[i]);
    lines.push_back("0 0" + (ids[i] && ids != std::vector<int>{1, 2, 3, 4} ? " id=" + std::to_string(ids[i]) : ""));
    lines.push_back(it.year + " " + it.jiken);
    lines.push_back(it.itimon + " " + it.answer);
    lines.push_back(it.gogun);
  }
  return crlf(lines);
}
const std::string kOld = edition({1, 2, 3, 4});
const std::string kNew = edition({2, 5, 1, 3});

std::string header(const char* key, const char* data) {
  std::string k = key;
  return crlf({"name", "22", "title", data, "ar" + k + ".rec", "br" + k + ".rec", "cr" + k + ".rec"});
}

// Every file under the current directory and its bytes.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& e : stdfs::recursive_directory_iterator("."))
    files[e.path().string()] = e.is_regular_file() ? read_file(e.path().string()) : "(folder)";
  return files;
}

class LearnerDir : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file("shipped.dat", kNew);
    stdfs::create_directory("dir");
    stdfs::current_path("dir");
  }
  void TearDown() override { pc98::fs::set_rename(nullptr); }

  // A directory with the first edition, the record abc on it with counts in all three formats,
  // and the record own on a chronology of its own.
  void learner_with_first_edition() {
    write_file("jnenpyo.dat", kOld);
    write_file("recabc.rec", header("abc", "jnenpyo.dat"));
    write_file("arabc.rec", crlf({"1 0", "2 1", "3 2", "4 0"}));
    write_file("brabc.rec", crlf({"5 1", "6 2", "7 0", "8 1"}));
    write_file("crabc.rec", crlf({"9 2", "10 0", "11 1", "12 2"}));
    write_file("own.dat", kOld);
    write_file("recown.rec", header("own", "own.dat"));
    write_file("arown.rec", crlf({"1 1", "1 1", "1 1", "1 1"}));
  }

  bool update(std::string& message) {
    return learner_dir::update("../shipped.dat", known_, kNow, message);
  }

  kt::TempDir temp_;
  std::vector<editions::Fingerprint> known_ = {editions::fingerprint(kOld)};
};

TEST_F(LearnerDir, AnEarlierEditionIsReplacedAndTheCountsFollowTheirItems) {
  learner_with_first_edition();
  const std::string own_counts = read_file("arown.rec");
  std::string message;
  ASSERT_TRUE(update(message)) << message;
  EXPECT_EQ(message, "");
  EXPECT_TRUE(read_file("jnenpyo.dat") == kNew);
  // New positions: item 2, the new item 5, item 1, item 3; item 4 is retired.
  EXPECT_EQ(read_file("arabc.rec"), crlf({"2 1", "0 0", "1 0", "3 2"}));
  EXPECT_EQ(read_file("brabc.rec"), crlf({"6 2", "0 0", "5 1", "7 0"}));
  EXPECT_EQ(read_file("crabc.rec"), crlf({"10 0", "0 0", "9 2", "11 1"}));
  EXPECT_EQ(read_file("arown.rec"), own_counts);
  EXPECT_TRUE(read_file("own.dat") == kOld);

  std::vector<std::string> backups;
  for (const auto& e : stdfs::directory_iterator("backup")) backups.push_back(e.path().string());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(read_file(backups[0] + "/jnenpyo.dat") == kOld);
  EXPECT_EQ(read_file(backups[0] + "/arabc.rec"), crlf({"1 0", "2 1", "3 2", "4 0"}));
  EXPECT_EQ(read_file(backups[0] + "/crabc.rec"), crlf({"9 2", "10 0", "11 1", "12 2"}));
  EXPECT_EQ(std::distance(stdfs::directory_iterator(backups[0]), {}), 4);
  EXPECT_FALSE(kt::exists(learner_dir::kJournal));

  // A second start finds the shipped edition and changes nothing.
  auto after = snapshot();
  ASSERT_TRUE(update(message)) << message;
  EXPECT_EQ(snapshot(), after);
}

TEST_F(LearnerDir, AChronologyOfItsOwnAndItsRecordsAreLeftAlone) {
  learner_with_first_edition();
  std::string edited = kOld;
  edited.replace(edited.find("E3"), 2, "E9");
  write_file("jnenpyo.dat", edited);
  auto before = snapshot();
  std::string message;
  ASSERT_TRUE(update(message)) << message;
  EXPECT_EQ(snapshot(), before);
}

TEST_F(LearnerDir, ADirectoryWithoutAChronologyGetsTheShippedOne) {
  std::string message;
  ASSERT_TRUE(update(message)) << message;
  EXPECT_TRUE(read_file("jnenpyo.dat") == kNew);
  EXPECT_FALSE(kt::exists("backup"));
}

// Which write fails: each of the copies, the journal and the new files, in turn; or every one.
int g_fail_at = 0, g_renames = 0;
int failing_rename(const char* from, const char* to) {
  ++g_renames;
  if (g_fail_at == 0 || g_renames == g_fail_at) return -1;
  return std::rename(from, to);
}

TEST_F(LearnerDir, AFailedWriteLeavesTheDirectoryAsItWas) {
  learner_with_first_edition();
  const auto before = snapshot();
  // 4 copies into the backup folder, the journal, 4 new files.
  for (int fail_at = 0; fail_at <= 9; ++fail_at) {
    SCOPED_TRACE(fail_at == 0 ? "every write fails" : "write " + std::to_string(fail_at) + " fails");
    g_fail_at = fail_at;
    g_renames = 0;
    pc98::fs::set_rename(failing_rename);
    std::string message;
    EXPECT_FALSE(update(message));
    pc98::fs::set_rename(nullptr);
    EXPECT_NE(message.find("cannot"), std::string::npos) << message;
    EXPECT_NE(message.find("nothing was changed"), std::string::npos) << message;
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(LearnerDir, AnUpdateCutShortIsUndoneAndDoneAgain) {
  // Cut after the backup, the journal and the first new result file, or after all new files.
  for (bool all_written : {false, true}) {
    SCOPED_TRACE(all_written ? "after the data file" : "after one result file");
    stdfs::remove_all("backup");
    learner_with_first_edition();
    stdfs::create_directories("backup/cut");
    for (const char* name : {"jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"})
      stdfs::copy_file(name, std::string("backup/cut/") + name);
    write_file(learner_dir::kJournal, "backup/cut");
    write_file("arabc.rec", crlf({"2 1", "0 0", "1 0", "3 2"}));
    if (all_written) {
      write_file("brabc.rec", crlf({"6 2", "0 0", "5 1", "7 0"}));
      write_file("crabc.rec", crlf({"10 0", "0 0", "9 2", "11 1"}));
      write_file("jnenpyo.dat", kNew);
    }
    std::string message;
    ASSERT_TRUE(update(message)) << message;
    EXPECT_TRUE(read_file("jnenpyo.dat") == kNew);
    EXPECT_EQ(read_file("arabc.rec"), crlf({"2 1", "0 0", "1 0", "3 2"}));
    EXPECT_EQ(read_file("brabc.rec"), crlf({"6 2", "0 0", "5 1", "7 0"}));
    EXPECT_EQ(read_file("crabc.rec"), crlf({"10 0", "0 0", "9 2", "11 1"}));
    EXPECT_FALSE(kt::exists(learner_dir::kJournal));
  }
}

TEST(DefaultLearnerDir, KoyomiHomeThenTheDataHomeThenTheHomeDirectory) {
  struct Case {
    const char *koyomi_home, *xdg_data_home, *home, *dir;
  } cases[] = {
      {"/k", "/x", "/h", "/k"},
      {nullptr, "/x", "/h", "/x/koyomi"},
      {"", "relative", "/h", "/h/.local/share/koyomi"},
      {nullptr, nullptr, nullptr, ""},
  };
  std::map<std::string, std::string> saved;
  for (const char* name : {"KOYOMI_HOME", "XDG_DATA_HOME", "HOME"})
    if (const char* v = std::getenv(name)) saved[name] = v;
  auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const Case& c : cases) {
    set("KOYOMI_HOME", c.koyomi_home);
    set("XDG_DATA_HOME", c.xdg_data_home);
    set("HOME", c.home);
    EXPECT_EQ(learner_dir::default_dir(), c.dir);
  }
  for (const char* name : {"KOYOMI_HOME", "XDG_DATA_HOME", "HOME"})
    set(name, saved.count(name) ? saved[name].c_str() : nullptr);
}

}  // namespace
