// SPDX-License-Identifier: GPL-2.0-or-later
// Messages with their values filled in, in English or through a translator that may put the
// values in another order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc98/say.h"

namespace {

TEST(Say, ValuesFillTheirPlacesInOrderOrByNumber) {
  struct Case {
    const char* text;
    const char* out;
  };
  const Case cases[] = {
      {"%s: %s items", "t.dat: 257 items"},
      {"%2$s 項目（%1$s）", "257 項目（t.dat）"},
      {"100%% of %s", "100% of t.dat"},
      {"%s %s %s", "t.dat 257 "},  // a value missing stands empty
      {"%d %5s %", "%d %5s %"},    // no other directive
  };
  for (const Case& c : cases) EXPECT_EQ(pc98::say(c.text, "t.dat", 257), c.out) << c.text;
}

const char* to_japanese(const char* text) {
  return std::strcmp(text, "%s needs %s") == 0 ? "%2$s が %1$s に必要です" : text;
}
const char* counted(const char*, const char*, unsigned long) { return "%s 件"; }

TEST(Say, ATranslatorGivesTheTextAndItsCountedForm) {
  pc98::set_translator({to_japanese, counted});
  EXPECT_EQ(pc98::say("%s needs %s", "--dir", "DIR"), "DIR が --dir に必要です");
  EXPECT_EQ(pc98::say("untouched %s", 1), "untouched 1");
  EXPECT_EQ(pc98::say_n("%s fault", "%s faults", 3, 3), "3 件");
  pc98::set_translator({});
  EXPECT_EQ(pc98::say_n("%s fault", "%s faults", 1, 1), "1 fault");
  EXPECT_EQ(pc98::say_n("%s fault", "%s faults", 2, 2), "2 faults");
}

}  // namespace
