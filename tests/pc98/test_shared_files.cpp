// Where the program finds its run-time files: beside it in the build tree, else where an
// installation puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_helpers.h"
#include "pc98/shared_files.h"

namespace {

namespace fs = std::filesystem;
using headless_test::ScratchDir;

TEST(SharedFiles, TheBuildTreeFolderComesFirstThenTheInstalledOne) {
  ScratchDir dir;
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
  EXPECT_EQ(pc98::shared_files::path("jnenpyo.dat"), pc98::shared_files::dir() + "/jnenpyo.dat");
}

}  // namespace
