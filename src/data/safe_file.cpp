#include "data/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc98/sjis.h"

namespace safe_file {

namespace {

RenameFn g_rename = nullptr;

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Keeps one byte more than fits, so that the bounded copy sees whether the last character
// that would fit is whole.
void keep(std::string& s, int c, size_t cap) {
  if (s.size() < cap) s.push_back(static_cast<char>(c));
}

// Skips whitespace; false (failbit set) when the stream has failed or nothing but whitespace is
// left.
bool skip_space(std::istream& in) {
  if (!in) return false;
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  while (c != EOF && is_space(c)) c = sb->snextc();
  if (c == EOF) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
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

bool read_word(std::istream& in, char* buf, size_t cap) {
  if (!skip_space(in)) return false;
  std::streambuf* sb = in.rdbuf();
  std::string word;
  for (int c = sb->sgetc();; c = sb->snextc()) {
    if (c == EOF) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (is_space(c)) break;
    keep(word, c, cap);
  }
  pc98::copy_bounded(buf, cap, word.c_str());
  return true;
}

bool read_int(std::istream& in, int16_t& value) {
  if (!skip_space(in)) return false;
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = sb->snextc();
  }
  long v = 0;
  bool digits = false;
  for (; c != EOF && c >= '0' && c <= '9'; c = sb->snextc()) {
    digits = true;
    if (v <= 32768) v = v * 10 + (c - '0');
  }
  if (c == EOF) in.setstate(std::ios::eofbit);
  if (!digits) {
    in.setstate(std::ios::failbit);
    return false;
  }
  if (negative) v = -v;
  if (v > INT16_MAX) v = INT16_MAX;
  if (v < INT16_MIN) v = INT16_MIN;
  value = static_cast<int16_t>(v);
  return true;
}

bool read_line(std::istream& in, std::string& line, size_t max) {
  line.clear();
  if (!in) return false;
  std::streambuf* sb = in.rdbuf();
  int c = sb->sgetc();
  if (c == EOF) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  bool cr = false;  // a CR held back: kept only when more of the line follows
  for (;; c = sb->snextc()) {
    if (c == EOF) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (c == '\n') {
      sb->sbumpc();
      break;
    }
    if (cr) keep(line, '\r', max);
    cr = c == '\r';
    if (!cr) keep(line, c, max);
  }
  return true;
}

bool read_line(std::istream& in, char* buf, size_t cap) {
  std::string line;
  if (!read_line(in, line, cap)) return false;
  pc98::copy_bounded(buf, cap, line.c_str());
  return true;
}

bool skip_line(std::istream& in) {
  char scratch[2];
  return read_line(in, scratch, sizeof scratch);
}

void put_line(std::string& out, const char* text) {
  out += text;
  out += "\r\n";
}

void put_line(std::string& out, long number) { put_line(out, std::to_string(number).c_str()); }

int replace(const char* name, const std::string& bytes) {
  if (name == nullptr || *name == '\0') return 1;
  std::string target(name);
  size_t slash = target.rfind('/');
  // The temporary file must be in the target's directory, so the rename cannot cross devices.
  std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : dir) + ".koyomi-XXXXXX";

  int fd = ::mkstemp(temp.data());
  if (fd < 0) return 1;
  mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  ok = ok && write_all(fd, bytes.data(), bytes.size());
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && (g_rename ? g_rename : std::rename)(temp.c_str(), name) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return 1;
  }
  // The new name itself must reach the disk too.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

void set_rename(RenameFn fn) { g_rename = fn; }

}  // namespace safe_file
