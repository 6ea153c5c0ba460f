// SPDX-License-Identifier: GPL-2.0-or-later
// The site's files (the browser edition, the teacher pages) from one folder: content types,
// validators for the browser's cache, small files kept in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/http_types.h"

namespace server {

class StaticSite {
 public:
  explicit StaticSite(std::string root) : root_(std::move(root)) {}
  // A GET or HEAD of the site; "" root: nothing is served.
  Response serve(const Request& req);

  static std::string content_type(const std::string& path);

 private:
  struct Entry {
    int64_t size = 0;
    int64_t mtime_ns = 0;
    std::shared_ptr<const std::string> bytes;
  };
  std::string root_;
  std::shared_mutex mu_;  // every thread reads the cache, seldom one writes
  std::unordered_map<std::string, Entry> cache_;
  size_t cached_bytes_ = 0;
};

}  // namespace server
