// SPDX-License-Identifier: GPL-2.0-or-later
// The step that readies a learner directory: a new edition of the chronology replaces an earlier
// one, and every record that uses it keeps each item's counts; anything else is left alone.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/chronology_seal.h"
#include "app/koyomi_main.h"
#include "app/learner_dir.h"
#include "data/d_file.h"
#include "data/koyomi_test.h"
#include "learner.h"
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
    lines.push_back("0 0" + (ids[i] && ids != std::vector<int>{1, 2, 3, 4}
                                 ? " id=" + std::to_string(ids[i])
                                 : ""));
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
  return crlf(
      {"name", "22", "title", data, "ar" + k + ".rec", "br" + k + ".rec", "cr" + k + ".rec"});
}

// Every file under the current directory and its bytes.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& e : stdfs::recursive_directory_iterator("."))
    files[e.path().string()] = e.is_regular_file() ? read_file(e.path().string()) : "(folder)";
  return files;
}

void clear_here() {
  for (const auto& e : stdfs::directory_iterator(".")) stdfs::remove_all(e.path());
}

class LearnerDir : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file("shipped.dat", kNew);
    stdfs::create_directory("dir");
    stdfs::current_path("dir");
  }
  void TearDown() override {
    pc98::fs::set_rename(nullptr);
    pc98::fs::set_sync(nullptr);
  }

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

// A chronology copied over one with records, by hand: told once, and nothing else changed.
TEST_F(LearnerDir, AChronologyCopiedInByHandOverRecordsIsToldOnce) {
  learner_with_first_edition();
  std::string message;
  EXPECT_FALSE(learner_dir::replaced_by_hand(message)) << "a directory without a seal gets one";
  EXPECT_TRUE(kt::exists(learner_dir::kSealFile));
  EXPECT_FALSE(learner_dir::replaced_by_hand(message)) << "the same file";
  write_file("jnenpyo.dat", kNew);
  auto before = snapshot();
  EXPECT_TRUE(learner_dir::replaced_by_hand(message));
  EXPECT_NE(message.find("the chronology jnenpyo.dat was replaced by hand since the last start"),
            std::string::npos)
      << message;
  auto after = snapshot();
  EXPECT_NE(after["./" + std::string(learner_dir::kSealFile)],
            before["./" + std::string(learner_dir::kSealFile)]);
  after.erase("./" + std::string(learner_dir::kSealFile));
  before.erase("./" + std::string(learner_dir::kSealFile));
  EXPECT_EQ(after, before) << "the records are left as they are";
  message.clear();
  EXPECT_FALSE(learner_dir::replaced_by_hand(message)) << "told once";
  EXPECT_EQ(message, "");

  // Without records there is nothing to tell.
  for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"}) stdfs::remove(f);
  write_file("jnenpyo.dat", kOld);
  EXPECT_FALSE(learner_dir::replaced_by_hand(message));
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
    SCOPED_TRACE(fail_at == 0 ? "every write fails"
                              : "write " + std::to_string(fail_at) + " fails");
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

// What a journal may lead the restore to, besides a backup folder of the program's own making:
// nothing of it is put back, and nothing in the directory or outside it changes.
TEST_F(LearnerDir, ARestoreTakesNothingFromOutsideAndCutsNothing) {
  struct Case {
    const char* what;
    void (*plant)();
    const char* says;
  } cases[] = {
      {"the journal names a link to a folder outside",
       [] {
         stdfs::create_directory("backup");
         stdfs::create_directory_symlink("../../outside", "backup/cut");
       },
       "names no backup folder"},
      {"backup is a link to a folder outside",
       [] {
         stdfs::create_directory("../outside/cut");
         stdfs::copy_file("../outside/jnenpyo.dat", "../outside/cut/jnenpyo.dat");
         stdfs::create_directory_symlink("../outside", "backup");
       },
       "names no backup folder"},
      {"a file of the backup is a link to a file outside",
       [] {
         stdfs::create_directories("backup/cut");
         stdfs::create_symlink("../../../outside/jnenpyo.dat", "backup/cut/jnenpyo.dat");
       },
       "is no file (a link"},
      {"a file of the backup is larger than a data file can be",
       [] {
         stdfs::create_directories("backup/cut");
         write_file("backup/cut/jnenpyo.dat", std::string(DATA_FILE_MAX + 1, 'x'));
       },
       "larger than such a file can be (309376 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_here();
    stdfs::remove_all("../outside");
    stdfs::create_directory("../outside");
    write_file("../outside/jnenpyo.dat", "not the learner's");
    learner_with_first_edition();
    write_file(learner_dir::kJournal, "backup/cut");
    c.plant();
    const auto before = snapshot();
    std::string message;
    EXPECT_FALSE(update(message));
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(read_file("../outside/jnenpyo.dat"), "not the learner's");
  }
}

TEST_F(LearnerDir, AFileOfTheBackupAtItsBoundIsPutBack) {
  learner_with_first_edition();
  stdfs::create_directories("backup/cut");
  const std::string full(DATA_FILE_MAX, 'x');
  write_file("backup/cut/jnenpyo.dat", full);
  write_file(learner_dir::kJournal, "backup/cut");
  std::string message;
  EXPECT_TRUE(update(message)) << message;
  EXPECT_TRUE(read_file("jnenpyo.dat") == full);
}

TEST_F(LearnerDir, AnUpdateWritesNoBackupThroughALink) {
  stdfs::create_directory("../outside");
  learner_with_first_edition();
  stdfs::create_directory_symlink("../outside", "backup");
  const auto before = snapshot();
  std::string message;
  EXPECT_FALSE(update(message));
  EXPECT_NE(message.find("backup in the learner directory is no folder of its own"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("nothing was changed"), std::string::npos) << message;
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(stdfs::is_empty("../outside"));
}

// An update stopped at a point of its writes (the sync before a file takes its name): a second
// start then, and the rest of the first; or the first ended there, and a second start after it.
int g_sync_at = 0, g_syncs = 0;
std::function<void()> g_at_sync;
int sync_and_stop(int fd) {
  if (++g_syncs == g_sync_at && g_at_sync) {
    auto what = std::move(g_at_sync);
    what();
  }
  return fsync(fd);
}
struct Ended {};

TEST_F(LearnerDir, AStartDuringAnUpdateKeepsEveryCountOnItsItem) {
  // Each file is a copy synced, then its name synced: 4 copies into the backup, the journal,
  // the 3 result files, the data file.
  struct Point {
    const char* what;
    int sync;
  } points[] = {
      {"during the backup", 3}, {"during the result files", 13}, {"before the data file", 17}};
  for (const Point& p : points) {
    for (bool first_ends : {false, true}) {
      SCOPED_TRACE(std::string(p.what) +
                   (first_ends ? ", the first start ended there" : ", the first goes on"));
      clear_here();
      learner_with_first_edition();
      g_syncs = 0;
      g_sync_at = p.sync;
      g_at_sync = [first_ends, this] {
        if (first_ends) throw Ended{};
        const auto during = snapshot();
        pc98::fs::FolderLock lock;
        std::string message;
        EXPECT_EQ(learner_dir::prepare(".", lock, "../shipped.dat", known_, kNow, message),
                  learner_dir::Ready::IN_USE);
        EXPECT_NE(message.find("is in use by another copy of koyomi"), std::string::npos)
            << message;
        EXPECT_EQ(snapshot(), during) << "the second start touched a file";
      };
      pc98::fs::set_sync(sync_and_stop);
      std::string message;
      try {
        pc98::fs::FolderLock lock;
        EXPECT_EQ(learner_dir::prepare(".", lock, "../shipped.dat", known_, kNow, message),
                  learner_dir::Ready::READY)
            << message;
        EXPECT_FALSE(first_ends);
      } catch (const Ended&) {
        EXPECT_TRUE(first_ends);
        pc98::fs::FolderLock lock;
        EXPECT_EQ(learner_dir::prepare(".", lock, "../shipped.dat", known_, kNow, message),
                  learner_dir::Ready::READY)
            << message;
      }
      pc98::fs::set_sync(nullptr);
      EXPECT_GE(g_syncs, p.sync);
      EXPECT_TRUE(read_file("jnenpyo.dat") == kNew);
      EXPECT_EQ(read_file("arabc.rec"), crlf({"2 1", "0 0", "1 0", "3 2"}));
      EXPECT_EQ(read_file("brabc.rec"), crlf({"6 2", "0 0", "5 1", "7 0"}));
      EXPECT_EQ(read_file("crabc.rec"), crlf({"10 0", "0 0", "9 2", "11 1"}));
      EXPECT_FALSE(kt::exists(learner_dir::kJournal));
    }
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

// ---- the program started in a learner directory

const std::string kFirstEdition =
    read_file(std::string(KOYOMI_SOURCE_DIR) + "/tests/editions/jnenpyo-1.dat");
// A new record, the menu, 終了 and the farewell's key.
const std::string kCreate =
    "text abc\nkey RETURN\ntext taro\nkey RETURN\nsnap menu\nkey ESC\nkey RETURN\n";
// The stop row of the record menu with one record listed, and the farewell's key.
const std::string kStop = "key DOWN DOWN RETURN\nkey RETURN\n";
const std::vector<std::string> kInLearner = {"--dir", "learner"};

// The year and event of each item of a data file.
std::vector<std::string> items_of(const std::string& data) {
  std::vector<std::string> lines, out;
  std::istringstream in(data);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (size_t i = HEADER_LINES + 1; i < lines.size(); i += ITEM_LINES) out.push_back(lines[i]);
  return out;
}

// A learner directory with the chronology data and the record abc on it, with counts on every
// item that differ from format to format.
void learner_on(learner::Session& s, const std::string& data) {
  stdfs::create_directory(s.path("learner"));
  s.write("learner/jnenpyo.dat", data);
  s.write("learner/recabc.rec", header("abc", "jnenpyo.dat"));
  for (int f = 0; f < 3; ++f) {
    std::vector<std::string> lines;
    for (int i = 0; i < ITEM_COUNT; ++i)
      lines.push_back(std::to_string((i + f) % 7 + 1) + " " + std::to_string((i + f) % 3));
    s.write(std::string("learner/") + "abc"[f] + "rabc.rec", crlf(lines));
  }
}

const char* const kResults[] = {"learner/arabc.rec", "learner/brabc.rec", "learner/crabc.rec"};

TEST(StartedInALearnerDir, TheDirectoryIsMadeAndHoldsTheLearnersFiles) {
  learner::Session s(false);
  ASSERT_EQ(s.run(kCreate, kInLearner), 0) << s.err();
  EXPECT_TRUE(s.read("learner/jnenpyo.dat") == read_file(learner::shipped_data()));
  for (const char* name : {"recabc.rec", "arabc.rec", "jnp.sys"}) {
    EXPECT_TRUE(s.exists(std::string("learner/") + name)) << name;
    EXPECT_FALSE(s.exists(name)) << name;
  }
  EXPECT_TRUE(s.exists("snaps/menu.png")) << "the snapshots go where the run was started";
}

TEST(StartedInALearnerDir, AChronologyOfItsOwnIsLeftAlone) {
  learner::Session s(false);
  std::string own = kFirstEdition;
  own.replace(0, own.find("\r\n"), "my own chronology");
  learner_on(s, own);
  std::vector<std::string> counts;
  for (const char* f : kResults) counts.push_back(s.read(f));
  ASSERT_EQ(s.run(kStop, kInLearner), 0) << s.err();
  EXPECT_TRUE(s.read("learner/jnenpyo.dat") == own);
  for (size_t f = 0; f < 3; ++f) EXPECT_EQ(s.read(kResults[f]), counts[f]) << kResults[f];
  EXPECT_FALSE(s.exists("learner/backup"));
}

TEST(StartedInALearnerDir, ADirectoryThatCannotBeMadeStopsTheStartWithAMessage) {
  learner::Session s(false);
  s.write("file", "kept");
  EXPECT_EQ(s.run(kCreate, {"--dir", "file/learner"}), EXIT_LEARNER_DIR);
  EXPECT_NE(s.err().find("koyomi: the learner directory file/learner cannot be used"),
            std::string::npos)
      << s.err();
  EXPECT_EQ(s.read("file"), "kept");
}

TEST(StartedInALearnerDir, TheWindowRunsInTheLearnersOwnDirectory) {
  learner::Session s(false);
  EXPECT_EQ(s.run_without_display(nullptr), 1);  // no display, but the directory is ready
  EXPECT_TRUE(s.read("home/jnenpyo.dat") == read_file(learner::shipped_data()));
  EXPECT_FALSE(s.exists("jnenpyo.dat"));
}

// A learner directory that has kept the first edition, started with the shipped one.
class FirstEditionLearner : public ::testing::Test {
 protected:
  void SetUp() override {
    learner_on(s, kFirstEdition);
    for (const char* f : kResults) old_counts.push_back(s.read(f));
  }
  learner::Session s{false};
  std::vector<std::string> old_counts;
};

TEST_F(FirstEditionLearner, MovesToTheShippedEditionWithEveryCountOnItsItem) {
  ASSERT_EQ(s.run(kStop, kInLearner), 0) << s.err();
  const std::string shipped = read_file(learner::shipped_data());
  ASSERT_TRUE(s.read("learner/jnenpyo.dat") == shipped);

  // An item of both editions, known by its year and event, keeps its counts; an item new to
  // this edition (an id past the first edition's 257) starts at 0 0.
  const std::vector<std::string> before = items_of(kFirstEdition), after = items_of(shipped);
  const std::vector<int> ids = editions::item_ids(shipped);
  int kept = 0, fresh = 0;
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  for (size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE(kResults[f]);
    const std::vector<std::string> was = lines(old_counts[f]), now = lines(s.read(kResults[f]));
    ASSERT_EQ(now.size(), after.size());
    for (size_t p = 0; p < after.size(); ++p) {
      auto q = std::find(before.begin(), before.end(), after[p]);
      if (q != before.end()) {
        EXPECT_EQ(now[p], was[static_cast<size_t>(q - before.begin())]) << after[p];
        kept += f == 0;
      } else if (ids[p] > ITEM_COUNT) {
        EXPECT_EQ(now[p], "0 0\r") << after[p];
        fresh += f == 0;
      }
    }
  }
  EXPECT_GT(kept, 200);
  EXPECT_GT(fresh, 0);

  std::vector<std::string> backups;
  for (const auto& e : stdfs::directory_iterator(s.path("learner/backup")))
    backups.push_back(e.path().string());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(read_file(backups[0] + "/jnenpyo.dat") == kFirstEdition);
  for (size_t f = 0; f < 3; ++f)
    EXPECT_EQ(read_file(backups[0] + "/" + std::string(kResults[f]).substr(8)), old_counts[f]);
}

TEST_F(FirstEditionLearner, ADirectoryThatCannotBeWrittenLosesNothing) {
  s.write("learner/backup", "a file where the backup folder would go");
  EXPECT_EQ(s.run(kStop, kInLearner), EXIT_LEARNER_DIR);
  EXPECT_NE(s.err().find("nothing was changed"), std::string::npos) << s.err();
  EXPECT_TRUE(s.read("learner/jnenpyo.dat") == kFirstEdition);
  for (size_t f = 0; f < 3; ++f) EXPECT_EQ(s.read(kResults[f]), old_counts[f]);
}

}  // namespace
