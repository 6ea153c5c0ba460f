// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program finds its run-time files: beside it in the build tree, else where an
// installation puts them; and what it says when they are not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc98/shared_files.h"
#include "support/files.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

TEST(SharedFiles, TheBuildTreeFolderComesFirstThenTheInstalledOne) {
  TempDir dir;
  const std::string root = dir.path();
  fs::create_directories(root + "/usr/bin");
  fs::create_directories(root + "/usr/share/koyomi");
  EXPECT_EQ(pc98::shared_files::dir_for(root + "/usr/bin/koyomi"), root + "/usr/share/koyomi");
  fs::create_directories(root + "/usr/bin/share/koyomi");
  EXPECT_EQ(pc98::shared_files::dir_for(root + "/usr/bin/koyomi"), root + "/usr/bin/share/koyomi");
  // Neither there: the installed place, for the message that names what is missing.
  EXPECT_EQ(pc98::shared_files::dir_for(root + "/opt/koyomi"), root + "/share/koyomi");
  EXPECT_EQ(pc98::shared_files::dir_for(""), "share/koyomi");
  // The tests run from the build tree, beside its tables.
  EXPECT_EQ(fs::path(pc98::shared_files::dir()), fs::path(KOYOMI_BINARY_DIR) / "share" / "koyomi");
  EXPECT_EQ(pc98::shared_files::path("glyphs.bin"), pc98::shared_files::dir() + "/glyphs.bin");
}

struct Result {
  int code = -1;
  std::string err;
};

Result run(const TempDir& work, const std::string& program) {
  std::string cmd = "cd '" + work.path() + "' && '" + program +
                    "' --headless --script empty.txt </dev/null >/dev/null 2>'" + (work / "err") +
                    "'";
  return {test_support::shell(cmd), read_file(work / "err")};
}

TEST(SharedFiles, AnInstalledProgramFindsItsTablesOrSaysTheyAreMissing) {
  TempDir prefix, work;
  std::ofstream(work / "empty.txt") << "";
  fs::create_directories(prefix / "bin");
  const std::string program = prefix / "bin/koyomi";
  fs::copy_file(KOYOMI_BIN, program);

  Result r = run(work, program);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(
      r.err.find("koyomi: cannot read the character table " + (prefix / "share/koyomi/cp932.bin")),
      std::string::npos)
      << r.err;

  fs::create_directories(prefix / "share/koyomi");
  const fs::path built = fs::path(KOYOMI_BINARY_DIR) / "share/koyomi";
  fs::copy_file(built / "cp932.bin", prefix / "share/koyomi/cp932.bin");
  r = run(work, program);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(
      r.err.find("koyomi: cannot read the glyph table " + (prefix / "share/koyomi/glyphs.bin")),
      std::string::npos)
      << r.err;

  fs::copy_file(built / "glyphs.bin", prefix / "share/koyomi/glyphs.bin");
  r = run(work, program);
  EXPECT_EQ(r.code, 3) << r.err;  // on to the first wait, where the empty script ends
}

}  // namespace
