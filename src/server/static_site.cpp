// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/static_site.h"

#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <vector>

#include "pc98/fs.h"

namespace server {

namespace {

// Files up to this size are kept in memory, up to the total; larger ones are read each time.
constexpr int64_t kCacheFileMax = 256 * 1024;
// Room for sixteen files of the largest size kept.
constexpr size_t kCacheTotalMax = 4 * 1024 * 1024;

// The value of a hex digit in either case, or -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path's segments decoded; false for anything that could leave the folder or reach a
// hidden file.
bool safe_path(const std::string& path, std::string& out) {
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must lie inside the path, so a % with fewer than two characters after it is
      // refused. %41 gives 4 * 16 + 1 = 65, the letter A.
      int hi = i + 2 < path.size() ? hex_digit(path[i + 1]) : -1,
          lo = hi >= 0 ? hex_digit(path[i + 2]) : -1;
      if (lo < 0) return false;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Checked after decoding, so %00 and %5C are refused like the plain characters. A NUL would
    // cut the name short in the C calls that open it.
    if (c == '\0' || c == '\\') return false;
    decoded += c;
  }
  if (decoded.empty() || decoded[0] != '/') return false;
  size_t at = 1;
  // Looks at each part between slashes and refuses one that starts with a dot, which covers "..",
  // "." and hidden names alike. Decoding came first, so %2e%2e is caught and %2F separates parts
  // like a plain slash. Empty parts pass.
  while (at <= decoded.size()) {
    size_t slash = decoded.find('/', at);
    if (slash == std::string::npos) slash = decoded.size();
    if (slash > at && decoded[at] == '.') return false;
    at = slash + 1;
  }
  out = decoded;
  return true;
}

// The date form HTTP uses, always in GMT: 0 gives Thu, 01 Jan 1970 00:00:00 GMT. gmtime_r fills
// the caller's own struct, so threads do not share one.
std::string http_date(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

Response plain(int status, const char* text) {
  Response r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = text;
  return r;
}

}  // namespace

// Goes by the end of the name, with case counting: .PNG is not .png. A name without a listed
// ending is sent as plain bytes.
std::string StaticSite::content_type(const std::string& path) {
  static const std::vector<std::pair<std::string, std::string>> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".zip", "application/zip"},
      {".woff2", "font/woff2"},
  };
  for (const auto& [ext, type] : types)
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
      return type;
  return "application/octet-stream";
}

// Finds the file, answers 304 if the browser's copy is current, and otherwise sends the bytes from
// memory or disk. The file's size and time are read on every request, so a changed file is noticed
// without a restart.
Response StaticSite::serve(const Request& req) {
  if (root_.empty()) return plain(404, "not found");
  if (req.method != "GET" && req.method != "HEAD") return plain(405, "method not allowed");
  std::string rel;
  if (!safe_path(req.path, rel)) return plain(404, "not found");
  std::string file = root_ + rel;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return plain(404, "not found");
  if (S_ISDIR(st.st_mode)) {
    // Without the closing slash a browser would resolve the page's relative links against the
    // parent folder.
    if (rel.back() != '/') {
      Response r = plain(301, "moved");
      r.headers.emplace_back("Location", req.path + "/");
      return r;
    }
    // rel changes along with file because it is both the cache key and the source of the content
    // type.
    rel += "index.html";
    file += "index.html";
    if (::stat(file.c_str(), &st) != 0) return plain(404, "not found");
  }
  if (!S_ISREG(st.st_mode)) return plain(404, "not found");
  int64_t mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  int64_t size = st.st_size;
  char etag[64];
  // The tag is made of size and modification time, so it changes with either and needs no reading
  // of the file.
  std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(mtime_ns));
  std::string modified = http_date(st.st_mtim.tv_sec);

  Response r;
  r.content_type = content_type(rel);
  r.headers.emplace_back("ETag", etag);
  r.headers.emplace_back("Last-Modified", modified);
  // no-cache lets the browser keep its copy but makes it ask each time, which the 304 below
  // answers cheaply.
  r.headers.emplace_back("Cache-Control", "no-cache");
  // If-None-Match decides alone when present, and the date counts only without it. Both are
  // compared as exact text, so a list of tags or a different date gets the full answer.
  bool fresh = req.has_header("if-none-match") ? req.header("if-none-match") == etag
                                               : req.has_header("if-modified-since") &&
                                                     req.header("if-modified-since") == modified;
  if (fresh) {
    r.status = 304;
    return r;
  }
  // Shared ownership keeps the bytes alive for this answer even if another thread drops the cache
  // entry once the lock is released.
  std::shared_ptr<const std::string> bytes;
  {
    std::shared_lock lock(mu_);
    auto it = cache_.find(rel);
    // An entry counts only while size and time match the file on disk.
    if (it != cache_.end() && it->second.size == size && it->second.mtime_ns == mtime_ns)
      bytes = it->second.bytes;
  }
  if (!bytes) {
    auto fresh_bytes = std::make_shared<std::string>();
    // Read without the lock, so a slow disk does not hold up other requests. Two threads may read
    // the same file at once; the later one replaces the entry.
    if (!pc98::fs::read_file(file, *fresh_bytes)) return plain(404, "not found");
    bytes = fresh_bytes;
    if (size <= kCacheFileMax) {
      std::lock_guard lock(mu_);
      auto it = cache_.find(rel);
      if (it != cache_.end()) {
        // cached_bytes_ must stay the sum of all entries, so the old entry's size is taken off
        // before the new one is counted.
        cached_bytes_ -= it->second.bytes->size();
        cache_.erase(it);
      }
      // Nothing is dropped to make room: once the total is reached, further files are read from
      // disk each time.
      if (cached_bytes_ + bytes->size() <= kCacheTotalMax) {
        cache_[rel] = Entry{size, mtime_ns, bytes};
        cached_bytes_ += bytes->size();
      }
    }
  }
  // A HEAD answer has no body, so the length a GET would have is given in the header by hand.
  if (req.method != "HEAD")
    r.body = *bytes;
  else
    r.headers.emplace_back("Content-Length", std::to_string(bytes->size()));
  return r;
}

}  // namespace server
