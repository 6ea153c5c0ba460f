// SPDX-License-Identifier: GPL-2.0-or-later
// The shipped editions of the chronology and the counts that follow an item's id.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/editions.h"
#include "koyomi_test.h"

namespace {

using kt::crlf;

std::string kept(const std::string& name) {
  return kt::read_file(std::string(KOYOMI_SOURCE_DIR) + "/tests/editions/" + name);
}

bool known(const std::string& bytes) {
  auto all = editions::shipped();
  return std::find(all.begin(), all.end(), editions::fingerprint(bytes)) != all.end();
}

// The copies of the editions shipped before the current one, oldest first.
const char* const kEarlier[] = {"jnenpyo-1.dat", "jnenpyo-2.dat"};

std::string shipped_file() {
  return kt::read_file(std::string(KOYOMI_SOURCE_DIR) + "/share/jnenpyo.dat");
}

TEST(Editions, EveryShippedEditionIsKnownAndNoEditOfOne) {
  const std::string first = kept("jnenpyo-1.dat");
  ASSERT_EQ(first.size(), 28895u);
  ASSERT_EQ(kept("jnenpyo-2.dat").size(), 31296u);
  for (const char* name : kEarlier) EXPECT_TRUE(known(kept(name))) << name;
  const std::string current = shipped_file();
  const editions::Fingerprint f = editions::fingerprint(current);
  EXPECT_TRUE(known(current))
      << "add the fingerprint of share/jnenpyo.dat to the shipped editions: {" << f.size << ", 0x"
      << std::hex << f.hash << "ULL}";
  std::string edited = first;
  edited[edited.size() - 3] = ' ';
  EXPECT_FALSE(known(edited));
  EXPECT_FALSE(known(first + "\r\n"));
}

TEST(Editions, IdsAreTheCommentsAfterTheCodesOrElseThePositions) {
  std::vector<int> first = editions::item_ids(kept("jnenpyo-1.dat"));
  ASSERT_EQ(first.size(), 257u);
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], static_cast<int>(i + 1));

  std::vector<std::string> lines = kt::header(1, 3);
  // An id counts only as the first word after the codes, behind a space or a tab. In the third
  // line a note comes first, and in the fourth the number has a leading zero; both give 0, meaning
  // no id, not their position.
  for (const char* codes : {"0 0 id=7 note", "0 1\tid=3", "0 2 note id=9", "0 0 id=012"}) {
    for (const char* l : {codes, "1001 E", "Q A", "a b c d"}) lines.push_back(l);
  }
  EXPECT_EQ(editions::item_ids(crlf(lines)), (std::vector<int>{7, 3, 0, 0}));
}

// An id that the next edition gives to another event would move the learners' counts onto it:
// an id stays with its year, and an id that the edition before does not hold is either new, past
// every id used before, or a retired item brought back with its own year and event.
TEST(Editions, AnIdKeepsItsYearAndARetiredIdIsNeverGivenToAnotherEvent) {
  auto years = [](const std::string& file) {
    std::istringstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::vector<std::string> out;
    for (size_t at = HEADER_LINES + 1; at < lines.size(); at += ITEM_LINES)
      out.push_back(lines[at].substr(0, lines[at].find('\r')));
    return out;
  };
  auto year = [](const std::string& when) { return when.substr(0, when.find(' ')); };
  std::vector<std::string> editions_in_order;
  for (const char* name : kEarlier) editions_in_order.push_back(kept(name));
  editions_in_order.push_back(shipped_file());

  std::map<int, std::string> when_of;  // the year and event of every id used so far
  std::set<int> before;                // the ids of the edition before
  for (size_t e = 0; e < editions_in_order.size(); ++e) {
    SCOPED_TRACE(e < std::size(kEarlier) ? kEarlier[e] : "share/jnenpyo.dat");
    const std::vector<int> ids = editions::item_ids(editions_in_order[e]);
    const std::vector<std::string> y = years(editions_in_order[e]);
    ASSERT_EQ(y.size(), ids.size());
    const int newest = when_of.empty() ? 0 : when_of.rbegin()->first;
    std::set<int> seen;
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_GT(ids[i], 0) << "item " << i << " has no id";
      EXPECT_TRUE(seen.insert(ids[i]).second) << "id " << ids[i] << " twice";
      auto old = when_of.find(ids[i]);
      if (old != when_of.end()) {
        EXPECT_EQ(year(y[i]), year(old->second)) << "id " << ids[i];
      }
      if (e > 0 && !before.count(ids[i]) && ids[i] <= newest) {
        EXPECT_EQ(y[i], old == when_of.end() ? "" : old->second)
            << "id " << ids[i] << " given to another event";
      }
    }
    for (size_t i = 0; i < ids.size(); ++i) when_of[ids[i]] = y[i];
    before = seen;
  }
}

TEST(Editions, CountsFollowTheirIds) {
  const std::string old_file = crlf({"3 1", "5 2", "1 0", "2 2"});
  struct Case {
    const char* name;
    std::string result;
    std::vector<int> old_ids, new_ids;
    std::string moved;
  } cases[] = {
      {"reordered, one retired, one new",
       old_file,
       {1, 2, 3, 4},
       {2, 9, 1, 3},
       crlf({"5 2", "0 0", "3 1", "1 0"})},
      {"more items than before",
       old_file,
       {1, 2, 3, 4},
       {1, 2, 3, 4, 5},
       crlf({"3 1", "5 2", "1 0", "2 2", "0 0"})},
      {"a short file gives zeros", crlf({"3 1"}), {1, 2}, {2, 1}, crlf({"0 0", "3 1"})},
      {"an unreadable count ends the reading",
       crlf({"3 1", "x 2", "4 4"}),
       {1, 2, 3},
       {3, 2, 1},
       crlf({"0 0", "0 0", "3 1"})},
      {"an item without an id starts afresh", old_file, {1, 0, 3, 4}, {0, 4}, crlf({"0 0", "2 2"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editions::move_counts(c.result, c.old_ids, c.new_ids), c.moved);
  }
}

}  // namespace
