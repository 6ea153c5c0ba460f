// SPDX-License-Identifier: GPL-2.0-or-later
// A whole run on a full disk: the results of an exam set and the settings cannot be saved; the
// learner is told both, and the old files stay whole.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/koyomi_main.h"
#include "data/koyomi_test.h"
#include "support/temp_dir.h"

namespace {

using kt::crlf;
using kt::read_file;
using kt::write_file;

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "a full disk needs a small tmpfs, and mounting one needs root";
    if (mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "no tmpfs could be mounted: " << std::strerror(errno);
    mounted = true;
    old = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    pc98::boot(&host);
  }
  void TearDown() override {
    if (!mounted) return;
    std::filesystem::current_path(old);
    umount2(dir.path().c_str(), MNT_DETACH);
  }
  // Fills what is left of the disk.
  static void fill() {
    int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    static const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    close(fd);
  }
  // The trace lines that hold text.
  int traced(const std::string& utf8) const {
    int n = 0;
    for (const std::string& l : host.traced) n += l.find(utf8) != std::string::npos;
    return n;
  }

  test_support::TempDir dir;
  bool mounted = false;
  std::filesystem::path old;
  test_support::FakeHost host;
  kt::Typist typist{host};
};

TEST_F(FullDisk, ResultsAndSettingsThatCannotBeSavedAreToldAndTheOldFilesStay) {
  write_file("jnenpyo.dat", kt::data_file(kt::items(3)));
  write_file("recabc.rec",
             crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  const std::string counts = crlf({"1 0", "1 0", "1 0"}), settings = "1 0 0 0 0 0 2 0";
  write_file("arabc.rec", counts);
  write_file("jnp.sys", settings);
  fill();

  // The record, 進行, the three years of the set on the ten-key pad.
  typist.key(pc98::K_RETURN, '\r').key(pc98::K_RETURN, '\r');
  for (pc98::KeyCode last : {pc98::K_KP0, pc98::K_KP1, pc98::K_KP2})
    for (pc98::KeyCode k : {pc98::K_KP1, pc98::K_KP0, pc98::K_KP0, last, pc98::K_RETURN})
      typist.key(k);
  int told_after_set = -1;
  // The key for the message, ﾒﾆｭｰへ, 終了, the farewell's key.
  typist.then([&] {
    told_after_set = traced("保存できません");
    pc98::input().key(pc98::K_RETURN, '\r');
  });
  typist.key(pc98::K_ESC, 0x1B).key(pc98::K_ESC, 0x1B).key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_FALSE(typist.starved);

  EXPECT_EQ(told_after_set, 1) << "the message waits for its key after the set";
  EXPECT_EQ(traced(" 成績を保存できませんでした。"), 1);
  EXPECT_EQ(traced("設定を保存できませんでした"), 1) << "in the farewell";
  EXPECT_EQ(read_file("arabc.rec"), counts);
  EXPECT_EQ(read_file("jnp.sys"), settings);
}

}  // namespace
