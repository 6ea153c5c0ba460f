// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the program by the application tests: read() fails with EIO on the file whose
// name (without its folder) is KOYOMI_EIO_FILE, from its KOYOMI_EIO_AFTER-th opening on
// (counted from 0; 0 when unset), as on a failing disk. With KOYOMI_NO_FLOCK set, flock() fails
// with ENOLCK, as on a network file system without locks.
#undef _FORTIFY_SOURCE  // this file defines open itself
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int FD_MAX = 1024;
bool g_faulty[FD_MAX];
int g_opens = 0;

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void note(int fd, const char* path) {
  if (fd < 0 || fd >= FD_MAX) return;
  g_faulty[fd] = false;
  const char* name = std::getenv("KOYOMI_EIO_FILE");
  if (name == nullptr || path == nullptr) return;
  const char* base = std::strrchr(path, '/');
  if (std::strcmp(base ? base + 1 : path, name) != 0) return;
  const char* after = std::getenv("KOYOMI_EIO_AFTER");
  g_faulty[fd] = g_opens++ >= (after ? std::atoi(after) : 0);
}

mode_t mode_of(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_of(flags, ap);
  va_end(ap);
  static auto real = next<int (*)(const char*, int, ...)>("open");
  int fd = real(path, flags, mode);
  note(fd, path);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_of(flags, ap);
  va_end(ap);
  static auto real = next<int (*)(const char*, int, ...)>("open64");
  int fd = real(path, flags, mode);
  note(fd, path);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_of(flags, ap);
  va_end(ap);
  static auto real = next<int (*)(int, const char*, int, ...)>("openat");
  int fd = real(dir, path, flags, mode);
  note(fd, path);
  return fd;
}

// The C library's own opening (under a C++ file stream) does not come through open.
FILE* fopen(const char* path, const char* mode) {
  static auto real = next<FILE* (*)(const char*, const char*)>("fopen");
  FILE* f = real(path, mode);
  if (f) note(fileno(f), path);
  return f;
}

FILE* fopen64(const char* path, const char* mode) {
  static auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
  FILE* f = real(path, mode);
  if (f) note(fileno(f), path);
  return f;
}

ssize_t read(int fd, void* buf, size_t n) {
  if (fd >= 0 && fd < FD_MAX && g_faulty[fd]) {
    errno = EIO;
    return -1;
  }
  static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  return real(fd, buf, n);
}

int flock(int fd, int operation) {
  if (std::getenv("KOYOMI_NO_FLOCK")) {
    errno = ENOLCK;
    return -1;
  }
  static auto real = next<int (*)(int, int)>("flock");
  return real(fd, operation);
}

int close(int fd) {
  if (fd >= 0 && fd < FD_MAX) g_faulty[fd] = false;
  static auto real = next<int (*)(int)>("close");
  return real(fd);
}

}  // extern "C"
