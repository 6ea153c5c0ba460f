// Shared by the two font loaders: where their files are, and forgetting what was loaded.
#pragma once

#include <cstdio>
#include <string>

namespace pc98::font::detail {

const std::string& unifont_dir();
const std::string& hershey_dir();
void drop_glyphs();
void drop_script();

// The whole file, or false when it cannot be read.
inline bool read_file(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace pc98::font::detail
