// SPDX-License-Identifier: GPL-2.0-or-later
// Bounded reading and atomic replacement of the program's files.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "data/safe_file.h"
#include "koyomi_test.h"
#include "pc98/bios.h"
#include "pc98/fs.h"

namespace {

using kt::read_file;
using kt::sj;
using kt::write_file;

// The 200-character word fills the eight-byte buffer with seven characters and the terminator. The
// other 193 are taken from the stream as well, so the second read starts at "next" and not in the
// middle of the run of x.
TEST(Readers, WordsAreCutToTheBufferAndTheirRestDropped) {
  std::istringstream in(std::string(200, 'x') + " next");
  char buf[8];
  ASSERT_TRUE(safe_file::read_word(in, buf, sizeof buf));
  EXPECT_STREQ(buf, "xxxxxxx");
  ASSERT_TRUE(safe_file::read_word(in, buf, sizeof buf));
  EXPECT_STREQ(buf, "next");
  EXPECT_FALSE(safe_file::read_word(in, buf, sizeof buf));
  EXPECT_STREQ(buf, "next") << "nothing left: the buffer keeps its contents";
}

// Each kana here takes two bytes in Shift-JIS. Five bytes would hold two characters and the lead
// byte of the third; that lone byte must go too, so four bytes come back.
TEST(Readers, AWordIsNeverCutInsideADoubleByteCharacter) {
  std::string word = sj("あいう");  // six bytes
  std::istringstream in(word);
  char buf[6];  // room for five
  ASSERT_TRUE(safe_file::read_word(in, buf, sizeof buf));
  EXPECT_EQ(std::string(buf), sj("あい"));
}

// In Shift-JIS the full-width space is the byte pair 0x81 0x40, and neither byte is ASCII white
// space. The tab after the second character is what ends the word.
TEST(Readers, FullWidthSpaceBelongsToTheWord) {
  std::istringstream in(sj("上　下") + "\t\r\nnext");
  char buf[32];
  ASSERT_TRUE(safe_file::read_word(in, buf, sizeof buf));
  EXPECT_EQ(std::string(buf), sj("上　下"));
}

// One input and its outcome. Where ok is false, value has to be the 77 that the test stores before
// the read.
struct IntCase {
  const char* text;
  bool ok;
  int16_t value;
};
// googletest finds this by argument-dependent lookup and prints the text with its control
// characters escaped, so that a failing case can be told from the others.
void PrintTo(const IntCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class ReadInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadInt, ValueOrFailureKeepingThePrevious) {
  std::istringstream in(GetParam().text);
  int16_t v = 77;
  EXPECT_EQ(safe_file::read_int(in, v), GetParam().ok);
  EXPECT_EQ(v, GetParam().value);
}

// Numbers beyond 16 bits are clamped and still count as read: 99999 gives 32767. Digits end at the
// first other character, so "-3x" gives -3, but a sign without digits fails. The tests are named
// by index because googletest allows only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Cases, ReadInt,
                         ::testing::Values(IntCase{" \r\n 12", true, 12}, IntCase{"-3x", true, -3},
                                           IntCase{"+4", true, 4}, IntCase{"99999", true, 32767},
                                           IntCase{"-99999999999999", true, -32768},
                                           IntCase{"abc", false, 77}, IntCase{"-", false, 77},
                                           IntCase{"", false, 77}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

// The x stops the second read. The third fails too although a 3 is still ahead in the text,
// because nothing clears the stream in between; both variables keep their 5.
TEST(Readers, AFailedStreamReadsNothingMore) {
  std::istringstream in("1 x 3");
  int16_t a = 0, b = 5, c = 5;
  safe_file::read_int(in, a);
  EXPECT_FALSE(safe_file::read_int(in, b));
  EXPECT_FALSE(safe_file::read_int(in, c));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 5);
}

// Five characters fit, so the third line comes back as "long " and its rest is skipped up to the
// line end. The final line counts although no line end follows it.
TEST(Readers, LinesTakeCrLfAndLfAndAreCut) {
  std::istringstream in("one\r\ntwo\nlong line here\r\nlast");
  char buf[6];
  std::vector<std::string> got;
  while (safe_file::read_line(in, buf, sizeof buf)) got.push_back(buf);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "long ", "last"}));
}

// Only a carriage return directly before the line feed belongs to the line end. After the final CR
// LF there is no further empty line, so the third read fails.
TEST(Readers, ABlankLineIsALineAndACarriageReturnInsideIsKept) {
  std::istringstream in("\r\na\rb\r\n");
  char buf[16];
  ASSERT_TRUE(safe_file::read_line(in, buf, sizeof buf));
  EXPECT_STREQ(buf, "");
  ASSERT_TRUE(safe_file::read_line(in, buf, sizeof buf));
  EXPECT_STREQ(buf, "a\rb");
  EXPECT_FALSE(safe_file::read_line(in, buf, sizeof buf));
}

// ---- replacing files

class Replace : public ::testing::Test {
 protected:
  // The hooks outlive a single test, so each test hands them back here, also when an assertion
  // ended it early.
  void TearDown() override {
    pc98::fs::set_rename(nullptr);
    pc98::fs::set_sync(nullptr);
  }
  // The tests use bare file names and listing() reads ".", so they count on this fresh folder
  // being the current directory while the fixture lives.
  kt::TempDir dir;
};

// Every entry is listed whatever its name, so a temporary file left behind shows up in the
// comparison. Directory order is unspecified, hence the sort.
std::vector<std::string> listing() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Replace, WritesTheBytesAndLeavesNoTemporaryFile) {
  write_file("jnp.sys", "old");
  ASSERT_EQ(safe_file::replace("jnp.sys", "new\r\n"), 0);
  EXPECT_EQ(read_file("jnp.sys"), "new\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"jnp.sys"});
}

// Fails the way rename(2) does, with -1 and errno set, and touches no file.
int refuse_rename(const char*, const char*) {
  errno = EACCES;
  return -1;
}

// The refusal comes at the last step, when the new contents are already on disk under the
// temporary name. That makes this the case in which replace() has to clean up after itself.
TEST_F(Replace, ARefusedRenameKeepsTheOldFileWhole) {
  write_file("arabc.rec", "3 1\r\n");
  pc98::fs::set_rename(refuse_rename);
  EXPECT_EQ(safe_file::replace("arabc.rec", "0 0\r\n"), 1);
  EXPECT_EQ(read_file("arabc.rec"), "3 1\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"arabc.rec"}) << "the temporary file is removed";
}

TEST_F(Replace, AFullDiskKeepsTheOldFileWhole) {
  std::string old = std::string(300, 'o');
  write_file("recabc.rec", old);
  // Files may grow to 100 bytes only: the write of the new contents fails part way.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. While it is ignored, a write past the limit fails with an
  // error that replace() can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; the hard limit stays as it was, so an unprivileged process may
  // raise the soft one again afterwards.
  struct rlimit small = saved;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  int result = safe_file::replace("recabc.rec", std::string(1000, 'n'));
  // Limit and handler go back before the expectations run, so that neither a report written to a
  // file nor a later test is held to 100 bytes.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(read_file("recabc.rec"), old);
  EXPECT_EQ(listing(), std::vector<std::string>{"recabc.rec"});
}

// What the sync step saw of each regular file it synced: its name and its size then.
struct Synced {
  std::vector<std::pair<std::string, long>> files;
  // Set by rename_after_sync() when the file being renamed was synced earlier at its full length.
  bool temp_synced_whole_before_rename = false;
} g_synced;

// Records the file and then does the real sync. Directories are passed over by the S_ISREG check,
// so syncing a folder adds no entry.
int watch_sync(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char path[4096] = {};
    // A descriptor carries no name, so it is looked up through Linux's /proc. readlink() adds no
    // terminator, which is why the string is built from the returned length; a failed lookup gives
    // an empty name.
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    g_synced.files.push_back(
        {std::filesystem::path(std::string(path, n > 0 ? static_cast<size_t>(n) : 0)).filename(),
         static_cast<long>(st.st_size)});
  }
  return fsync(fd);
}

// The size 5 is the length of the contents in the test below, "1\r\n2\r"; the two have to change
// together. A sync made before all bytes were written would have recorded a smaller size and
// leaves the flag false.
int rename_after_sync(const char* from, const char* to) {
  std::string name = std::filesystem::path(from).filename();
  for (const auto& [synced, size] : g_synced.files)
    if (synced == name && size == 5) g_synced.temp_synced_whole_before_rename = true;
  return std::rename(from, to);
}

TEST_F(Replace, TheTemporaryFileIsSyncedWholeBeforeTheRename) {
  g_synced = {};
  pc98::fs::set_sync(watch_sync);
  pc98::fs::set_rename(rename_after_sync);
  ASSERT_EQ(safe_file::replace("jnp.sys", "1\r\n2\r"), 0);
  EXPECT_TRUE(g_synced.temp_synced_whole_before_rename);
}

TEST_F(Replace, AFailingSyncKeepsTheOldFileWhole) {
  write_file("arabc.rec", "3 1\r\n");
  pc98::fs::set_sync([](int) {
    errno = EIO;
    return -1;
  });
  EXPECT_EQ(safe_file::replace("arabc.rec", "0 0\r\n"), 1);
  EXPECT_EQ(read_file("arabc.rec"), "3 1\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"arabc.rec"}) << "the temporary file is removed";
}

// The pipe is the subtle case: rename(2) would replace it without complaint, so the refusal has to
// come from replace() itself. The last listing covers all three calls and shows that none left a
// temporary file.
TEST_F(Replace, NoNameOrADirectoryOrAPipeInTheWayFails) {
  EXPECT_EQ(safe_file::replace("", "x"), 1);
  std::filesystem::create_directory("crabc.rec");
  write_file("crabc.rec/keep", "k");
  EXPECT_EQ(safe_file::replace("crabc.rec", "x"), 1);
  EXPECT_EQ(read_file("crabc.rec/keep"), "k");
  ASSERT_EQ(mkfifo("jnp.sys", 0644), 0);
  EXPECT_EQ(safe_file::replace("jnp.sys", "x"), 1);
  EXPECT_TRUE(std::filesystem::is_fifo("jnp.sys"));
  EXPECT_EQ(listing(), (std::vector<std::string>{"crabc.rec", "jnp.sys"}));
}

// The temporary file exists while the rename runs: no directory search may list it, least of
// all as a record header.
struct DuringRename {
  std::string temp;
  bool temp_there = false;
  std::vector<std::string> listed, records;
} g_during;

// Runs at the moment when old and new file stand side by side. Recording that the source exists
// keeps the test honest: the searches pass over a file that is really there. The real rename
// follows, so the replacement still completes.
int look_then_rename(const char* from, const char* to) {
  g_during.temp = from;
  g_during.temp_there = kt::exists(from);
  pc98::ffblk f;
  for (int r = pc98::findfirst("*", &f, pc98::FA_NORMAL); r == 0; r = pc98::findnext(&f))
    g_during.listed.push_back(f.ff_name);
  for (int r = pc98::findfirst("rec*.rec", &f, pc98::FA_NORMAL); r == 0; r = pc98::findnext(&f))
    g_during.records.push_back(f.ff_name);
  return std::rename(from, to);
}

TEST_F(Replace, NoDirectorySearchListsTheTemporaryFile) {
  test_support::FakeHost host;
  pc98::boot(&host);
  write_file("recabc.rec", "x");
  g_during = {};
  pc98::fs::set_rename(look_then_rename);
  ASSERT_EQ(safe_file::replace("recabc.rec", "new"), 0);
  EXPECT_TRUE(g_during.temp_there) << g_during.temp;
  EXPECT_EQ(g_during.listed, std::vector<std::string>{"recabc.rec"});
  EXPECT_EQ(g_during.records, std::vector<std::string>{"recabc.rec"});
  EXPECT_EQ(read_file("recabc.rec"), "new");
}

// rename(2) works only within one file system, so a temporary file belongs beside its target. The
// listing shows that nothing stays behind in the current directory.
TEST_F(Replace, ANameInAnotherDirectoryGetsItsTemporaryFileThere) {
  std::filesystem::create_directory("sub");
  ASSERT_EQ(safe_file::replace("sub/jnp.sys", "x"), 0);
  EXPECT_EQ(read_file("sub/jnp.sys"), "x");
  EXPECT_EQ(listing(), std::vector<std::string>{"sub"});
}

}  // namespace
