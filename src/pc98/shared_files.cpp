// SPDX-License-Identifier: GPL-2.0-or-later
#include "pc98/shared_files.h"

#include <filesystem>
#include <optional>

#include "pc98/fs.h"

namespace pc98::shared_files {

namespace {

constexpr const char* kSubdir = "share/koyomi";

std::optional<std::string> g_dir;

}  // namespace

std::string dir_for(const std::string& exe) {
  namespace sfs = std::filesystem;
  if (exe.empty()) return kSubdir;
  sfs::path here = sfs::path(exe).parent_path();
  sfs::path build_tree = here / kSubdir;
  std::error_code ec;
  if (sfs::is_directory(build_tree, ec)) return build_tree.lexically_normal().string();
  return (here / ".." / kSubdir).lexically_normal().string();
}

const std::string& dir() {
  if (!g_dir) g_dir = dir_for(fs::running_program());
  return *g_dir;
}

std::string path(const std::string& name) { return dir() + "/" + name; }

std::string locale_dir() {
  return (std::filesystem::path(dir()).parent_path() / "locale").lexically_normal().string();
}

void set_dir(const std::string& d) { g_dir = d; }

}  // namespace pc98::shared_files
