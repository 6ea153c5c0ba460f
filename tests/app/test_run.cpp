// SPDX-License-Identifier: GPL-2.0-or-later
// Whole runs of the program on a fake host: start-up, the record dialogue, the end chosen on
// the menu, the ends asked for from outside, and the start-up failures.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/koyomi_main.h"
#include "data/koyomi_test.h"
#include "pc98/textscreen.h"

namespace {

using kt::crlf;
using kt::exists;
using kt::read_file;
using kt::write_file;

// What a run saves when it found no settings file: eight zeros, one a line.
const std::string kZeroSettings = crlf({"0", "0", "0", "0", "0", "0", "0", "0"});

// Each test queues its whole input on typist first, because koyomi_main runs in the same thread
// and returns only when the run is over.
class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::boot(&host);
    write_file("jnenpyo.dat", kt::data_file(kt::items(257, 3), 3, 3));
  }
  // The counterpart of typist.done() in the tests: done() shows that no queued input was left
  // over, this that the run asked for no more than was queued.
  void TearDown() override { EXPECT_FALSE(typist.starved) << "the program waited for more input"; }
  test_support::FakeHost host;
  kt::TempDir dir;
  // Must stay below host: members are built in the order of declaration, and this one takes host.
  kt::Typist typist{host};
};

TEST_F(Run, AFirstRunCreatesTheRecordAndEndsWithTheSettingsSaved) {
  // The record's name, the learner's name, 終了 on the menu, then the farewell's key.
  typist.line("abc").line("taro").key(pc98::K_ESC, 0x1B).key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_EQ(read_file("jnp.sys"), kZeroSettings);
  for (const char* f : {"recabc.rec", "arabc.rec", "brabc.rec", "crabc.rec"})
    EXPECT_TRUE(exists(f)) << f;
  EXPECT_FALSE(pc98::display_open()) << "graphics closed";
}

TEST_F(Run, TheStartRemovesTheTemporaryFilesThatKilledSavesLeft) {
  // Old: left by a save that a kill cut short. Young: perhaps a save of another run under way.
  const struct {
    // Each later row departs from the first in one respect: the age, an ending that is a plain
    // word though also six characters long, a seventh character, no leading dot.
    const char* name;
    bool old, removed;
  } files[] = {{".koyomi-Ab3xZ9", true, true},
               {".koyomi-Ab3xZ8", false, false},
               {".koyomi-update", true, false},
               {".koyomi-Ab3xZ97", true, false},
               {"koyomi-Ab3xZ9", true, false}};
  for (const auto& f : files) {
    write_file(f.name, "x");
    if (!f.old) continue;
    // Access time, then modification time, both far in the past; a young file keeps the time at
    // which it was just written.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, f.name, past, 0), 0);
  }
  typist.line("abc").line("taro").key(pc98::K_ESC, 0x1B).key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  for (const auto& f : files) EXPECT_EQ(exists(f.name), !f.removed) << f.name;
}

TEST_F(Run, SettingsComeBackAsTheyWereRead) {
  // Numbers may share a line or be spread over several when read, but are saved one a line. The
  // -4, 99 and -7 must come back without being clamped.
  write_file("jnp.sys", "1 -4\n0 1 2 99\n1 -7\n");
  typist.line("abc").line("taro").key(pc98::K_ESC, 0x1B).key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_EQ(read_file("jnp.sys"), crlf({"1", "-4", "0", "1", "2", "99", "1", "-7"}));
}

TEST_F(Run, AQuitRequestWhileTheMenuWaitsEndsAsTheEndCommandWould) {
  write_file("jnp.sys", "1 0 0 1 2 0 1 0");
  typist.line("abc").line("taro").quit();
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  // The two prompts and the menu; a farewell box that waited would make it four.
  EXPECT_EQ(typist.waits, 3) << "no dialogue waits once the quit is asked for";
  EXPECT_EQ(read_file("jnp.sys"), crlf({"1", "0", "0", "1", "2", "0", "1", "0"})) << "rewritten";
  EXPECT_FALSE(pc98::display_open());
}

TEST_F(Run, AQuitRequestBeforeTheMenuSavesNoSettings) {
  // The quit arrives at the second prompt, when the record has a name but no learner yet.
  typist.line("abc").quit();
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_FALSE(exists("jnp.sys"));
  EXPECT_FALSE(exists("recabc.rec")) << "the record was not created";
}

TEST_F(Run, WithoutTheDataFileTheFailureBoxEndsTheRunUnsaved) {
  std::remove("jnenpyo.dat");
  write_file("jnp.sys", "1 2 3 4 5 6 7 8");
  // The last key closes the failure box; no ESC is queued because the menu never comes.
  typist.line("abc").line("taro").key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_EQ(read_file("jnp.sys"), "1 2 3 4 5 6 7 8") << "untouched";
  EXPECT_TRUE(exists("recabc.rec")) << "the record dialogue ran first";
}

// Unlike a quit request at this same menu, choosing to stop writes the settings, here the zeros of
// a run that found no file.
TEST_F(Run, StoppingTheRecordChoiceSaysGoodbyeAndSavesTheSettings) {
  write_file("recabc.rec",
             crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  // Rows: the record, a new record, stop.
  typist.key(pc98::K_DOWN).key(pc98::K_DOWN).key(pc98::K_RETURN, '\r').key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_EQ(read_file("jnp.sys"), kZeroSettings);
}

TEST_F(Run, AnUnreadableRecordEndsTheRunUnsaved) {
  // Only the fourth line is out of order: it names the chronology through a parent folder, though
  // jnenpyo.dat itself is present.
  write_file("recabc.rec",
             crlf({"taro", "22", "t", "../jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  typist.key(pc98::K_RETURN, '\r').key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_FALSE(exists("jnp.sys"));
}

TEST_F(Run, AnExamRunWithEveryItemPassedFallsBackToTheMenu) {
  write_file("recabc.rec",
             crlf({"taro", "22", "t", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  write_file("arabc.rec", crlf(std::vector<std::string>(257, "2 2")));
  // Exam mode, with the importance range (the seventh number) at 2. A recorded set would change
  // the counts, so an unchanged arabc.rec shows that none was.
  write_file("jnp.sys", "1 0 0 0 0 0 2 0");
  // The record, 進行 (nothing to ask), 終了, the farewell.
  typist.key(pc98::K_RETURN, '\r')
      .key(pc98::K_RETURN, '\r')
      .key(pc98::K_ESC, 0x1B)
      .key(pc98::K_RETURN, '\r');
  EXPECT_EQ(koyomi_main(), 0);
  EXPECT_TRUE(typist.done());
  EXPECT_EQ(read_file("arabc.rec"), crlf(std::vector<std::string>(257, "2 2")));
}

TEST_F(Run, WithoutADisplayTheGraphicsErrorIsPrintedAndTheExitCodeIsOne) {
  host.display = false;
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  // The key is put in the pipe before the run, since the program would otherwise block on "Press
  // any key" with nobody to press it.
  ASSERT_EQ(write(keys[1], "x", 1), 1);
  std::FILE* out = std::tmpfile();
  pc98::detail::set_terminal_input(keys[0]);
  pc98::detail::set_terminal_output(out);
  int code = koyomi_main();
  // The stream was last written to, so it has to be flushed and repositioned before it can be
  // read.
  std::fflush(out);
  std::rewind(out);
  char text[200] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, out);
  // The redirection outlives koyomi_main, so it is undone before the pipe and the temporary file
  // are closed; later tests would otherwise use closed ones.
  pc98::detail::set_terminal_input(0);
  pc98::detail::set_terminal_output(nullptr);
  std::fclose(out);
  close(keys[0]);
  close(keys[1]);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::string(text, n), "Graphics error\nPress any key to halt:");
}

}  // namespace
