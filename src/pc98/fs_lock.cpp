// SPDX-License-Identifier: GPL-2.0-or-later
// The lock of a learner's folder: an exclusive flock on its lock file, or the lock file itself
// where the file system has no flock.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pc98/fs.h"

namespace pc98::fs {

namespace {

FlockFn g_flock = nullptr;
int do_flock(int fd, int operation) {
  return g_flock ? g_flock(fd, operation) : ::flock(fd, operation);
}

constexpr mode_t kFileMode = 0666;  // less the umask
constexpr size_t kHolderMax = 64;   // "PID START\n"
// A lock file that names no holder may be one whose holder is still writing it: only an older
// one counts as left behind.
constexpr time_t kUnnamedSeconds = 10;
// Field 22 of /proc/PID/stat, the start time, is the 20th after the name's closing parenthesis.
constexpr int kStartField = 20;

// The errors of a file system that has no flock.
bool no_flock(int e) {
  return e == ENOLCK || e == EOPNOTSUPP || e == ENOTSUP || e == ENOSYS || e == EINVAL;
}

// When process pid started, in clock ticks since the boot; "" where the system does not tell.
std::string start_of(long pid) {
  std::string stat;
  if (!read("/proc/" + std::to_string(pid) + "/stat", 1024, stat)) return {};
  size_t at = stat.rfind(')');
  for (int field = 0; at != std::string::npos && field < kStartField; ++field)
    at = stat.find(' ', at + 1);
  if (at == std::string::npos) return {};
  size_t end = stat.find(' ', at + 1);
  return stat.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

std::string holder_of_this_process() {
  const long pid = static_cast<long>(::getpid());
  return std::to_string(pid) + " " + start_of(pid) + "\n";
}

// Whether the process a lock file names has ended (or its number now belongs to another).
bool holder_gone(const std::string& held, const std::string& path) {
  char* end = nullptr;
  const long pid = std::strtol(held.c_str(), &end, 10);
  if (pid <= 0) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && std::time(nullptr) - st.st_mtime > kUnnamedSeconds;
  }
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  std::string start = end;
  while (!start.empty() && start[0] == ' ') start.erase(0, 1);
  while (!start.empty() && (start.back() == '\n' || start.back() == ' ')) start.pop_back();
  const std::string now = start_of(pid);
  return !start.empty() && !now.empty() && now != start;
}

bool write_holder(int fd) {
  const std::string me = holder_of_this_process();
  return ::ftruncate(fd, 0) == 0 &&
         ::pwrite(fd, me.data(), me.size(), 0) == static_cast<ssize_t>(me.size()) &&
         ::fsync(fd) == 0;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
  // A lock file of its own goes with its holder; a flock's file stays, since a start that opened
  // it in the meantime would lock a file that no longer has the name.
  if (by_file_) {
    std::string held;
    if (read(path_, kHolderMax, held) && held == holder_of_this_process()) ::unlink(path_.c_str());
  }
}

FolderLock::Result FolderLock::take(const std::string& folder) {
  path_ = folder + "/" + kLockFile;
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  const bool made = fd >= 0;
  if (!made && errno == EEXIST) fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (e == EROFS || ::access(folder.c_str(), W_OK) != 0) return READ_ONLY;
    errno = e;
    return FAILED;
  }
  if (do_flock(fd, LOCK_EX | LOCK_NB) == 0) {
    write_holder(fd);  // for the fallback of a start on a system without flock, and for people
    fd_ = fd;
    return HELD;
  }
  const int e = errno;
  if (!no_flock(e)) {
    ::close(fd);
    errno = e;
    return e == EWOULDBLOCK ? IN_USE : FAILED;
  }
  // No flock on this file system: the file is the lock.
  if (made) return hold_by_file(fd);
  ::close(fd);
  return take_by_file();
}

FolderLock::Result FolderLock::hold_by_file(int fd) {
  const bool ok = write_holder(fd);
  ::close(fd);
  if (!ok) {
    ::unlink(path_.c_str());
    return FAILED;
  }
  by_file_ = true;
  return HELD;
}

FolderLock::Result FolderLock::take_by_file() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd >= 0) return hold_by_file(fd);
    if (errno != EEXIST) return FAILED;
    std::string held;
    read(path_, kHolderMax, held);
    if (!holder_gone(held, path_)) return IN_USE;
    // Left behind: set aside under a name of this process, and taken away only if it is still
    // the file judged, not a lock that another start made in the meantime.
    const std::string aside = path_ + "." + std::to_string(static_cast<long>(::getpid()));
    if (std::rename(path_.c_str(), aside.c_str()) != 0) continue;
    std::string moved;
    read(aside, kHolderMax, moved);
    if (moved != held) {
      std::rename(aside.c_str(), path_.c_str());
      return IN_USE;
    }
    ::unlink(aside.c_str());
  }
  return IN_USE;
}

void set_flock(FlockFn fn) { g_flock = fn; }

}  // namespace pc98::fs
