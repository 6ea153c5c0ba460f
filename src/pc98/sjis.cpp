#include "pc98/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace pc98 {

namespace {

std::string convert(const char* to, const char* from, std::string_view in, bool* ok) {
  if (ok) *ok = true;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (ok) *ok = false;
    return {};
  }
  std::string out;
  char buf[256];
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buf;
    size_t dst_left = sizeof buf;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      if (ok) *ok = false;
      break;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

const char* sj(const char* utf8) {
  // Node-based map: the strings stay where they are for the whole run.
  static std::map<std::string, std::string, std::less<>> cache;
  auto it = cache.find(std::string_view(utf8));
  if (it == cache.end()) it = cache.emplace(utf8, to_sjis(utf8)).first;
  return it->second.c_str();
}

std::string to_sjis(std::string_view utf8, bool* ok) { return convert("CP932", "UTF-8", utf8, ok); }

std::string to_utf8(std::string_view sjis, bool* ok) { return convert("UTF-8", "CP932", sjis, ok); }

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

int char_bytes(const char* s) {
  if (*s == '\0') return 0;
  if (is_lead(static_cast<unsigned char>(s[0])) && s[1] != '\0') return 2;
  return 1;
}

size_t copy_bounded(char* dst, size_t cap, const char* src) {
  if (cap == 0) return 0;
  dst[0] = '\0';
  return append_bounded(dst, cap, src);
}

size_t append_bounded(char* dst, size_t cap, const char* src) {
  if (cap == 0) return 0;
  size_t used = strnlen(dst, cap);
  if (used >= cap) {  // not terminated: cut it first
    used = cap - 1;
    dst[used] = '\0';
  }
  size_t start = used;
  while (*src != '\0') {
    int n = char_bytes(src);
    if (used + static_cast<size_t>(n) > cap - 1) break;
    std::memcpy(dst + used, src, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    src += n;
  }
  dst[used] = '\0';
  return used - start;
}

}  // namespace pc98
