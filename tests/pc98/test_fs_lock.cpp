// SPDX-License-Identifier: GPL-2.0-or-later
// The lock of a learner's folder: one holder at a time, with flock and with the lock file that
// stands in for it where the file system has none; a holder that is gone leaves it free.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc98/fs.h"
#include "support/files.h"
#include "support/params.h"
#include "support/temp_dir.h"

namespace {

using pc98::fs::FolderLock;

// Takes a folder's lock by flock and by lock file, and checks what take() returns, what the lock
// file holds and what is left once the holder is gone. no_flock fails as a file system without
// locks does, and set_flock puts it in place of the real call. That replacement outlasts a single
// lock, so the tests put nullptr back when they are done. A lock lasts as long as its FolderLock
// object, which is why inner scopes end before the checks on what remains.
int no_flock(int, int) {
  errno = ENOLCK;
  return -1;
}

struct Mode {
  const char* name;
  bool flock;
};
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class LockMode : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override { pc98::fs::set_flock(GetParam().flock ? nullptr : no_flock); }
  void TearDown() override { pc98::fs::set_flock(nullptr); }
  std::string lock_file() const { return dir_ / pc98::fs::kLockFile; }
  test_support::TempDir dir_;
};

TEST_P(LockMode, OneHolderAtATime) {
  {
    // Two objects in one process: the second is refused although it has the same process number as
    // the holder.
    FolderLock first, second;
    ASSERT_EQ(first.take(dir_.path()), FolderLock::HELD);
    EXPECT_EQ(first.by_file(), !GetParam().flock);
    // The file begins with the holder's process number, up to the first space. It is kept to show
    // that the refused take() writes nothing.
    const std::string held = test_support::read_file(lock_file());
    EXPECT_EQ(held.substr(0, held.find(' ')), std::to_string(getpid())) << held;
    EXPECT_EQ(second.take(dir_.path()), FolderLock::IN_USE);
    EXPECT_EQ(test_support::read_file(lock_file()), held)
        << "the refused start changed the lock file";
  }
  FolderLock again;
  EXPECT_EQ(again.take(dir_.path()), FolderLock::HELD);
}

// A holder killed with the lock held (as a crash or a power cut leaves it) is no holder.
TEST_P(LockMode, AHolderThatWasKilledHoldsNothing) {
  // The child sends one byte when its take() has returned, so the parent does not try the lock too
  // early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    FolderLock lock;
    // A failed check in the child would not reach the parent's test run, so the result travels as
    // 'y' or 'n'.
    char c = lock.take(dir_.path()) == FolderLock::HELD ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // Keeps the lock held until the signal comes; _exit would end the child without running
    // destructors.
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    FolderLock lock;
    EXPECT_EQ(lock.take(dir_.path()), FolderLock::IN_USE);
  }
  // SIGKILL cannot be caught, so the child's FolderLock gets no chance to clean up. waitpid then
  // makes sure the process is gone and its number free before the lock is tried again.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(pc98::fs::exists(lock_file())) << "a killed holder removes nothing";
  FolderLock lock;
  EXPECT_EQ(lock.take(dir_.path()), FolderLock::HELD);
}

INSTANTIATE_TEST_SUITE_P(Modes, LockMode,
                         ::testing::Values(Mode{"WithFlock", true},
                                           Mode{"WithALockFileOfItsOwn", false}),
                         test_support::CaseName());

// Lock files as a file system without flock may hold them: which of them keep another start out.
TEST(LockFile, OnlyALiveHolderKeepsAnotherStartOut) {
  // A child that ends at once and is waited for gives a process number that no longer has a
  // process behind it.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  struct Case {
    const char* what;
    std::string content;
    int age_s;
    FolderLock::Result want;
  } cases[] = {
      {"a holder that has ended", std::to_string(gone) + " 12345\n", 0, FolderLock::HELD},
      {"its number now another process's", std::to_string(getppid()) + " 1\n", 0, FolderLock::HELD},
      {"no holder named yet, just made", "", 0, FolderLock::IN_USE},
      {"no holder named for a minute", "", 60, FolderLock::HELD},
      {"garbage for a minute", "not a lock\n", 60, FolderLock::HELD},
  };
  pc98::fs::set_flock(no_flock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempDir dir;
    const std::string path = dir / pc98::fs::kLockFile;
    test_support::write_file(path, c.content);
    // Sets access and modification time back by age_s. The two empty files differ in this alone:
    // at 0 seconds the file still counts as a lock, at 60 it is taken over.
    struct timeval then[2] = {{time(nullptr) - c.age_s, 0}, {time(nullptr) - c.age_s, 0}};
    utimes(path.c_str(), then);
    {
      FolderLock lock;
      EXPECT_EQ(lock.take(dir.path()), c.want);
      if (c.want == FolderLock::HELD) {
        const std::string now = test_support::read_file(path);
        EXPECT_EQ(now.substr(0, now.find(' ')), std::to_string(getpid()));
      } else {
        EXPECT_EQ(test_support::read_file(path), c.content);
      }
    }
    // A taken lock removes its file when the scope ends; a refused one must leave the other
    // holder's file there.
    EXPECT_EQ(pc98::fs::exists(path), c.want != FolderLock::HELD)
        << "the holder's own lock file goes with it";
  }
  pc98::fs::set_flock(nullptr);
}

TEST(LockFile, ALiveHolderOfAnotherProcessKeepsItsLock) {
  // The parent process is alive, and its start time is what the system says.
  std::string stat = test_support::read_file("/proc/" + std::to_string(getppid()) + "/stat");
  ASSERT_FALSE(stat.empty());
  // The program name stands in parentheses and may itself hold spaces or a ')', so counting starts
  // at the last ')'.
  size_t at = stat.rfind(')');
  // The first step lands on the space before field 3, the twentieth on the one before field 22,
  // the start time.
  for (int field = 0; field < 20; ++field) at = stat.find(' ', at + 1);
  const std::string start = stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
  test_support::TempDir dir;
  const std::string path = dir / pc98::fs::kLockFile;
  test_support::write_file(path, std::to_string(getppid()) + " " + start + "\n");
  pc98::fs::set_flock(no_flock);
  {
    FolderLock lock;
    EXPECT_EQ(lock.take(dir.path()), FolderLock::IN_USE);
  }
  pc98::fs::set_flock(nullptr);
  // Checked after the refused lock is destroyed, so its destructor must not touch the file either.
  EXPECT_EQ(test_support::read_file(path), std::to_string(getppid()) + " " + start + "\n");
}

}  // namespace
