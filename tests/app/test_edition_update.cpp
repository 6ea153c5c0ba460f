// SPDX-License-Identifier: GPL-2.0-or-later
// A learner directory that has kept the second edition of the chronology, started with the
// shipped one: the counts of every item follow it, as they do from the first edition.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/editions.h"
#include "data/format_limits.h"
#include "learner.h"

namespace {

using learner::read_file;
using test_support::crlf;

const std::string kSecondEdition =
    read_file(std::string(KOYOMI_SOURCE_DIR) + "/tests/editions/jnenpyo-2.dat");
// The stop row of the record menu with one record listed, and the farewell's key.
const std::string kStop = "key DOWN DOWN RETURN\nkey RETURN\n";
const char* const kResults[] = {"learner/arabc.rec", "learner/brabc.rec", "learner/crabc.rec"};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The year and event of each item of a data file.
std::vector<std::string> items_of(const std::string& data) {
  std::vector<std::string> all = lines(data), out;
  for (size_t i = HEADER_LINES + 1; i < all.size(); i += ITEM_LINES) out.push_back(all[i]);
  return out;
}

TEST(SecondEditionLearner, MovesToTheShippedEditionWithEveryCountOnItsItem) {
  const std::string shipped = read_file(learner::shipped_data());
  ASSERT_NE(kSecondEdition, shipped);
  const std::vector<std::string> before = items_of(kSecondEdition), after = items_of(shipped);

  // The record abc on the second edition, with counts that differ from item to item and from
  // format to format.
  learner::Session s(false);
  std::filesystem::create_directory(s.path("learner"));
  s.write("learner/jnenpyo.dat", kSecondEdition);
  s.write("learner/recabc.rec",
          crlf({"taro", "22", "title", "jnenpyo.dat", "arabc.rec", "brabc.rec", "crabc.rec"}));
  std::vector<std::string> old_counts;
  for (int f = 0; f < 3; ++f) {
    std::vector<std::string> counts;
    for (size_t i = 0; i < before.size(); ++i)
      counts.push_back(std::to_string((i * 5 + f) % 11 + 1) + " " + std::to_string((i + f) % 3));
    old_counts.push_back(crlf(counts));
    s.write(kResults[f], old_counts.back());
  }

  ASSERT_EQ(s.run(kStop, {"--dir", "learner"}), 0) << s.err();
  ASSERT_TRUE(s.read("learner/jnenpyo.dat") == shipped);

  // An item of both editions, known by its year and event, keeps its counts; an item new to
  // the shipped edition (an id past every id of the second) starts at 0 0.
  const std::vector<int> old_ids = editions::item_ids(kSecondEdition),
                         ids = editions::item_ids(shipped);
  const int newest_old_id = *std::max_element(old_ids.begin(), old_ids.end());
  int kept = 0, fresh = 0;
  for (size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE(kResults[f]);
    const std::vector<std::string> was = lines(old_counts[f]), now = lines(s.read(kResults[f]));
    ASSERT_EQ(now.size(), after.size());
    for (size_t p = 0; p < after.size(); ++p) {
      auto q = std::find(before.begin(), before.end(), after[p]);
      if (q != before.end()) {
        EXPECT_EQ(now[p], was[static_cast<size_t>(q - before.begin())]) << after[p];
        kept += f == 0;
      } else if (ids[p] > newest_old_id) {
        EXPECT_EQ(now[p], "0 0") << after[p];
        fresh += f == 0;
      }
    }
  }
  EXPECT_GT(kept, 230);
  EXPECT_GT(fresh, 0);

  std::vector<std::string> backups;
  for (const auto& e : std::filesystem::directory_iterator(s.path("learner/backup")))
    backups.push_back(e.path().string());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(read_file(backups[0] + "/jnenpyo.dat") == kSecondEdition);
}

}  // namespace
