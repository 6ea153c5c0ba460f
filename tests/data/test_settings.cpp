// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file jnp.sys: eight whitespace-separated numbers, written one per CR LF line.
#include <cstdio>
#include <cstring>

#include "data/d_fsys.h"
#include "koyomi_test.h"
#include "support/params.h"

namespace {

using kt::read_file;
using kt::write_file;

// The saved words in file order.
std::vector<int> saved(const Options& o) {
  // The expected lists in this file depend on this order: the fifth number is ques_format and the
  // seventh is mitudo_range.
  return {o.siken_mode,  o.spare2, o.order_mode,   o.sound_on,
          o.ques_format, o.spare6, o.mitudo_range, o.spare8};
}

// A 9 in words marks a setting that the load must leave alone, since the test fills every setting
// with 9 first.
struct LoadCase {
  const char* name;
  const char* file;  // nullptr: no settings file
  int result;
  std::vector<int> words;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadSettings : public ::testing::TestWithParam<LoadCase> {
 protected:
  kt::TempDir dir;
};

TEST_P(LoadSettings, ReadsWhatItCanAndKeepsTheRest) {
  const LoadCase& c = GetParam();
  if (c.file) write_file("jnp.sys", c.file);
  Options o;
  std::strcpy(o.sys_name, "jnp.sys");
  // Values before the load, so that a word left unread shows.
  o.siken_mode = 9, o.spare2 = 9, o.order_mode = 9, o.sound_on = 9;
  o.ques_format = 9, o.spare6 = 9, o.mitudo_range = 9, o.spare8 = 9;
  EXPECT_EQ(o.o_load_np(), c.result);
  EXPECT_EQ(saved(o), c.words);
}

// Only a missing file gives 1; short, empty or garbled ones give 0 and change just the words read
// before the stop. The fifth word is also checked: 1 and 2 are kept, while 3 and -1 become 0. The
// seventh has no such check at -2. Numbers beyond 16 bits are clamped, so 70000 loads as 32767.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadSettings,
    ::testing::Values(
        LoadCase{"Missing", nullptr, 1, {9, 9, 9, 9, 9, 9, 9, 9}},
        LoadCase{"EightLinesCrLf",
                 "1\r\n2\r\n3\r\n4\r\n2\r\n6\r\n7\r\n8\r\n",
                 0,
                 {1, 2, 3, 4, 2, 6, 7, 8}},
        LoadCase{"EightLinesLf", "1\n0\n1\n1\n2\n0\n1\n0\n", 0, {1, 0, 1, 1, 2, 0, 1, 0}},
        LoadCase{"AllOnOneLine", "1 2 3 4 1 6 7 8", 0, {1, 2, 3, 4, 1, 6, 7, 8}},
        LoadCase{"Short", "1\r\n0\r\n1\r\n", 0, {1, 0, 1, 9, 9, 9, 9, 9}},
        LoadCase{"Negative", "-1 -2 -3 0 -1 -6 -2 -8", 0, {-1, -2, -3, 0, 0, -6, -2, -8}},
        LoadCase{"FormatWithoutAScreen", "0 0 0 0 3 0 0 0", 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        LoadCase{"GarbageStopsTheRead", "1 0 x 1 1 1 1 1", 0, {1, 0, 9, 9, 9, 9, 9, 9}},
        LoadCase{
            "BeyondSixteenBits", "70000 -70000 0 0 0 0 0 0", 0, {32767, -32768, 0, 0, 0, 0, 0, 0}},
        LoadCase{"Empty", "", 0, {9, 9, 9, 9, 9, 9, 9, 9}}),
    test_support::CaseName());

class SaveSettings : public ::testing::Test {
 protected:
  kt::TempDir dir;
};

// A fresh Options must already hold zero in all eight saved words, as nothing is loaded here.
TEST_F(SaveSettings, DefaultsGiveEightZeroLines) {
  Options o;
  std::strcpy(o.sys_name, "jnp.sys");
  o.mouse_on = 1;  // never saved
  ASSERT_EQ(o.o_save_np(), 0);
  EXPECT_EQ(read_file("jnp.sys"), kt::crlf({"0", "0", "0", "0", "0", "0", "0", "0"}));
}

// The layout is normalised to one number per line, but the values survive. This needs a fifth word
// that the load accepts, here 2; a 3 in its place would be saved as 0. The second load checks that
// the written file reads back to the same settings.
TEST_F(SaveSettings, SpareWordsAndOddValuesComeBackAsRead) {
  write_file("jnp.sys", "1 -5 2\n1 2 32767 -1 12\n");
  Options o;
  std::strcpy(o.sys_name, "jnp.sys");
  ASSERT_EQ(o.o_load_np(), 0);
  ASSERT_EQ(o.o_save_np(), 0);
  EXPECT_EQ(read_file("jnp.sys"), kt::crlf({"1", "-5", "2", "1", "2", "32767", "-1", "12"}));
  Options again;
  std::strcpy(again.sys_name, "jnp.sys");
  ASSERT_EQ(again.o_load_np(), 0);
  EXPECT_EQ(saved(again), saved(o));
}

TEST_F(SaveSettings, AFileThatCannotBeWrittenReportsOne) {
  Options o;
  // A name within the buffer, in a folder that is not there.
  std::snprintf(o.sys_name, sizeof o.sys_name, "%s", "nodir/np.sys");
  // Shows that the name was not cut to fit, so the failure below comes from the missing folder.
  ASSERT_STREQ(o.sys_name, "nodir/np.sys");
  EXPECT_EQ(o.o_save_np(), 1);
}

}  // namespace
