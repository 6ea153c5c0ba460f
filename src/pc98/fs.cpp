// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

namespace pc98::fs {

namespace {

RenameFn g_rename = nullptr;
SyncFn g_sync = nullptr;

int do_rename(const char* from, const char* to) {
  return (g_rename ? g_rename : std::rename)(from, to);
}
int do_sync(int fd) { return g_sync ? g_sync(fd) : ::fsync(fd); }

// The temporary files of replace: this prefix, then six letters or digits.
constexpr char TEMP_PREFIX[] = ".koyomi-";
constexpr size_t TEMP_RANDOM = 6;
constexpr time_t STALE_SECONDS = 60;

bool temporary_name(const std::string& name) {
  const size_t prefix = sizeof TEMP_PREFIX - 1;
  if (name.size() != prefix + TEMP_RANDOM || name.compare(0, prefix, TEMP_PREFIX) != 0)
    return false;
  for (size_t i = prefix; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool read_file(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  bool ok = !std::ferror(f);  // a directory opens but cannot be read
  int saved = errno;
  std::fclose(f);
  errno = saved;
  if (ok) out = std::move(bytes);
  return ok;
}

bool replace(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  // Only a file takes the place of a file (or of a link, which is replaced, not followed).
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
  size_t slash = path.rfind('/');
  // The temporary file must be in the target's directory, so the rename cannot cross devices.
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : dir) + TEMP_PREFIX +
                     std::string(TEMP_RANDOM, 'X');

  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  ok = ok && write_all(fd, bytes.data(), bytes.size());
  ok = ok && do_sync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && do_rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new name itself must reach the disk too.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    do_sync(dfd);
    ::close(dfd);
  }
  return true;
}

bool read(const std::string& path, size_t max, std::string& out) {
  out.clear();
  // Without blocking: opening a pipe would wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[16384];
  while (ok && out.size() < max) {
    size_t want = max - out.size() < sizeof buf ? max - out.size() : sizeof buf;
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

void remove_stale_temporaries(const std::string& dir, const std::vector<std::string>& keep) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  const time_t now = std::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!temporary_name(name) || std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > STALE_SECONDS)
      stale.push_back(std::move(path));
  }
  ::closedir(d);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

std::vector<std::string> regular_files(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  std::string prefix = dir == "." ? std::string() : dir + "/";
  while (dirent* e = ::readdir(d)) {
    struct stat st;
    if (::stat((prefix + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

std::string running_program() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return {};
  return std::string(buf, static_cast<size_t>(n));
}

void set_rename(RenameFn fn) { g_rename = fn; }
void set_sync(SyncFn fn) { g_sync = fn; }

}  // namespace pc98::fs
