// SPDX-License-Identifier: GPL-2.0-or-later
// Folders: making, entering and removing them, and reading a folder that no symbolic link may
// lead into or out of.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc98/fs.h"

namespace pc98::fs {

namespace {

constexpr mode_t kFolderMode = 0777;  // less the umask

// An open folder that is closed when it goes.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// The steps of a relative path.
std::vector<std::string> steps_of(const std::string& path) {
  std::vector<std::string> steps;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) steps.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return steps;
}

// The folder path opened step by step from the current folder, each step a folder and none a
// link; -1 when one is not.
int open_real_folder(const std::string& path) {
  if (path.empty() || path[0] == '/') return -1;
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& step : steps_of(path)) {
    if (fd < 0) return -1;
    if (step == "..") {
      ::close(fd);
      return -1;
    }
    int next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}

// At most max + 1 bytes of the open file: one more than fits tells that it is too big.
bool read_bounded(int fd, size_t max, std::string& out) {
  char buf[16384];
  out.clear();
  while (out.size() <= max) {
    size_t want = max + 1 - out.size() < sizeof buf ? max + 1 - out.size() : sizeof buf;
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool make_folders(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string part = path.substr(0, end);
    struct stat st;
    if (::stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
    } else if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) {
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

bool enter(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || ::rmdir(path.c_str()) == 0;
}

void remove_tree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = ::opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          names.emplace_back(e->d_name);
      ::closedir(d);
      for (const std::string& name : names) remove_tree(path + "/" + name);
    }
  }
  remove(path);
}

bool real_folder(const std::string& path) { return Fd(open_real_folder(path)).fd >= 0; }

bool make_real_folder(const std::string& path) {
  size_t slash = path.rfind('/');
  Fd parent(slash == std::string::npos ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                       : open_real_folder(path.substr(0, slash)));
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  return parent.fd >= 0 && last != ".." && ::mkdirat(parent.fd, last.c_str(), kFolderMode) == 0;
}

bool read_real_folder(const std::string& path, size_t (*max_of)(const std::string& name),
                      std::vector<File>& files, FolderFault& fault) {
  files.clear();
  fault = {};
  Fd folder(open_real_folder(path));
  if (folder.fd < 0) {
    fault.kind = FolderFault::NO_FOLDER;
    return false;
  }
  // The listing gets a descriptor of its own: closedir closes it.
  DIR* d = ::fdopendir(::dup(folder.fd));
  if (!d) {
    fault.kind = FolderFault::NO_FOLDER;
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& name : names) {
    fault.name = name;
    // Without blocking: opening a pipe would wait for a writer.
    Fd file(::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (file.fd < 0 && errno != ELOOP) {
      fault.kind = FolderFault::UNREADABLE;
      return false;
    }
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      fault.kind = FolderFault::NOT_A_FILE;
      return false;
    }
    const size_t max = max_of(name);
    File f{name, {}};
    if (!read_bounded(file.fd, max, f.bytes)) {
      fault.kind = FolderFault::UNREADABLE;
      return false;
    }
    if (f.bytes.size() > max) {
      fault.kind = FolderFault::TOO_BIG;
      return false;
    }
    files.push_back(std::move(f));
  }
  fault.name.clear();
  return true;
}

}  // namespace pc98::fs
