// SPDX-License-Identifier: GPL-2.0-or-later
// One running program per learner directory: a second start on a directory in use ends at once
// and touches nothing, in the process and as the built program, with flock and with the lock
// file that stands in for it; and a learner's exam sets in the first survive a second start.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/koyomi_main.h"
#include "data/format_limits.h"
#include "learner.h"
#include "pc98/fs.h"
#include "support/fake_host.h"
#include "support/params.h"

namespace {

namespace stdfs = std::filesystem;
using learner::Session;
using test_support::crlf;
using test_support::read_file;

constexpr char kEnglish[] =
    "the learner directory learner is in use by another copy of koyomi; end that one first";
constexpr char kJapanese[] =
    "学習フォルダ learner は、別に起動しているコヨミマスターが使っています。そちらを終えてから起動してください";
// A new record, then 終了 and the farewell's key: a run that would write four record files.
const std::string kCreate = "text xyz\nkey RETURN\ntext hana\nkey RETURN\nkey ESC\nkey RETURN\n";

// Every file under dir and its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : stdfs::recursive_directory_iterator(dir))
    files[e.path().string()] = e.is_regular_file() ? read_file(e.path()) : "(folder)";
  return files;
}

int no_flock(int, int) {
  errno = ENOLCK;
  return -1;
}

// The fault library makes flock fail in the program as it does in the test.
void without_flock(Session& s) {
  std::string asan = "verify_asan_link_order=0";  // the library is preloaded before it
  if (const char* more = std::getenv("ASAN_OPTIONS")) asan += std::string(":") + more;
  s.env.push_back({"LD_PRELOAD", KOYOMI_READ_FAULT});
  s.env.push_back({"KOYOMI_NO_FLOCK", "1"});
  s.env.push_back({"ASAN_OPTIONS", asan});
}

// A learner directory with the shipped chronology, ready as a first start leaves it.
void ready_learner(Session& s) {
  stdfs::create_directory(s.path("learner"));
  stdfs::copy_file(learner::shipped_data(), s.path("learner/jnenpyo.dat"));
}

struct HeldCase {
  const char* name;
  bool flock;
  const char* language;  // LANGUAGE of the program
  const char* says;
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldDirectory : public ::testing::TestWithParam<HeldCase> {
 protected:
  void TearDown() override { pc98::fs::set_flock(nullptr); }
};

TEST_P(HeldDirectory, ASecondStartEndsAtOnceAndTouchesNothing) {
  const HeldCase& c = GetParam();
  Session s(false);
  ready_learner(s);
  pc98::fs::set_flock(c.flock ? nullptr : no_flock);
  if (!c.flock) without_flock(s);
  s.env.push_back({"LANGUAGE", c.language});
  pc98::fs::FolderLock held;
  ASSERT_EQ(held.take(s.path("learner")), pc98::fs::FolderLock::HELD);
  const auto before = snapshot(s.path("learner"));

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(s.run(kCreate, {"--dir", "learner"}), EXIT_LEARNER_DIR_IN_USE) << s.err();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_NE(s.err().find(c.says), std::string::npos) << s.err();
  EXPECT_TRUE(s.trace.empty()) << "the program started: " << s.trace.front();
  EXPECT_EQ(snapshot(s.path("learner")), before);
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldDirectory,
                         ::testing::Values(HeldCase{"FlockInEnglish", true, "", kEnglish},
                                           HeldCase{"LockFileInJapanese", false, "ja", kJapanese}),
                         test_support::CaseName());

// A lock file left by a copy that was killed does not keep the learner out for ever, and the
// holder's own lock file goes with it.
TEST(LockFileLeftBehind, IsTakenOverAndGoesAtTheEnd) {
  Session s(false);
  ready_learner(s);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  s.write(std::string("learner/") + pc98::fs::kLockFile, std::to_string(gone) + " 1\n");
  without_flock(s);
  ASSERT_EQ(s.run(kCreate, {"--dir", "learner"}), 0) << s.err();
  EXPECT_TRUE(s.exists("learner/recxyz.rec"));
  EXPECT_FALSE(s.exists(std::string("learner/") + pc98::fs::kLockFile));
}

// In the process: the program's entry returns before anything is drawn or read from the keys.
TEST(HeldDirectoryInProcess, TheEntryReturnsAtOnce) {
  test_support::TempDir dir;
  const std::string cwd = stdfs::current_path();
  pc98::fs::FolderLock held;
  ASSERT_EQ(held.take(dir.path()), pc98::fs::FolderLock::HELD);
  const auto before = snapshot(dir.path());
  test_support::FakeHost host;
  pc98::boot(&host);
  KoyomiStart start;
  start.learner_dir = dir.path();
  EXPECT_EQ(koyomi_main(start), EXIT_LEARNER_DIR_IN_USE);
  stdfs::current_path(cwd);
  EXPECT_EQ(host.presents, 0);
  EXPECT_EQ(host.hungry_polls, 0);
  EXPECT_EQ(snapshot(dir.path()), before);
}

// ---- two copies on one record

// The first copy runs from its script, whose snapshot "pause" goes into a pipe of one page that
// the test does not read: the copy stops there, in the middle of its run, until the test reads.
class Paused {
 public:
  Paused(const Session& s, const std::string& script) {
    s.write("a-script.txt", script);
    const std::string pipe = s.path("snaps/pause.png");
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    reader_ = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    fcntl(reader_, F_SETPIPE_SZ, kPage);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(s.path("").c_str()) != 0) _exit(126);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      setenv("KOYOMI_HOME", s.path("home").c_str(), 1);
      execl(KOYOMI_BIN, KOYOMI_BIN, "--headless", "--script", "a-script.txt", "--snap-dir", "snaps",
            "--clock", std::to_string(learner::kClock).c_str(), "--dir", "learner",
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Paused() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_ >= 0) close(reader_);
  }

  // Waits until the copy stands at its snapshot with the pipe full; false when it ended first.
  bool stopped() {
    for (int waited_ms = 0; waited_ms < 60000; ++waited_ms) {
      int queued = 0;
      if (ioctl(reader_, FIONREAD, &queued) == 0 && queued >= kPage) return true;
      if (!running()) return false;
      usleep(1000);
    }
    return false;
  }
  bool running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  // Lets the copy go on to its end; its exit code.
  int finish() {
    char buf[kPage];
    for (;;) {
      ssize_t n = read(reader_, buf, sizeof buf);
      if (n == 0) break;  // the copy has closed the snapshot
      if (n < 0 && errno != EAGAIN) break;
      if (n < 0) usleep(1000);
    }
    while (running()) usleep(1000);
    return code_;
  }

 private:
  static constexpr int kPage = 4096;
  int reader_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

TEST(TwoCopiesOnOneRecord, TheSecondIsRefusedAndTheFirstsSetsAreKept) {
  Session s(false);
  ready_learner(s);
  s.write("learner/recabc.rec",
          crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  s.write("learner/arabc.rec", learner::lines_of(ITEM_COUNT, "0 0"));
  s.write("learner/jnp.sys", "1 0 0 0 0 0 0 0");  // exam mode, year entry, the most important items
  // The first ten most important items, in the data file's order, answered right at once.
  const learner::Chronology& data = learner::chronology();
  std::vector<size_t> asked;
  for (size_t i = 0; i < data.level.size() && asked.size() < 10; ++i)
    if (data.level[i] == 0) asked.push_back(i);
  std::string script = "key RETURN\n" + learner::command(0);
  for (size_t i : asked) script += learner::year_keys(data.year[i]);
  script +=
      "snap pause\nkey ESC\nkey ESC\nkey RETURN\n";  // the continue box: ﾒﾆｭｰへ, 終了, the farewell

  Paused first(s, script);
  ASSERT_TRUE(first.stopped()) << "the first copy ended before its set was recorded";
  // The second copy, on the same record, would clear it (記録消去), the first's set with it.
  EXPECT_EQ(
      s.run("key RETURN\n" + learner::command(7) + "key ESC\nkey RETURN\n", {"--dir", "learner"}),
      EXIT_LEARNER_DIR_IN_USE)
      << s.err();
  EXPECT_TRUE(first.running()) << "the first copy ended before the second started";
  EXPECT_EQ(first.finish(), 0);

  std::vector<std::string> want(ITEM_COUNT, "0 0");
  for (size_t i : asked) want[i] = "1 1";
  EXPECT_EQ(s.read("learner/arabc.rec"), crlf(want));
}

}  // namespace
