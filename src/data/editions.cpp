// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/editions.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

#include "data/format_limits.h"
#include "data/safe_file.h"

namespace editions {

namespace {

constexpr char kIdTag[] = "id=";
constexpr size_t kIdDigitsMax = 9;

// The shipped editions. A new edition adds its fingerprint here (the test of the shipped data
// file says which), so that the copies learners hold are known when the next one ships.
constexpr Fingerprint kShipped[] = {
    {28895, 0x0fb06d76dbcaef9fULL},  // the first edition: 257 items, no ids
    {31296, 0xef85296278cf2e73ULL},  // the second edition: 257 items with ids, 20 of them new
    {31569, 0x19eafd5428854b24ULL},  // the third edition: 7 items retired, 5 new, 2 back
};

std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    bytes.remove_prefix(lf + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The id in "id=N": digits without a leading zero; 0 for anything else.
int id_of(std::string_view word) {
  if (word.substr(0, sizeof kIdTag - 1) != kIdTag) return 0;
  std::string_view digits = word.substr(sizeof kIdTag - 1);
  if (digits.empty() || digits.size() > kIdDigitsMax || digits[0] == '0') return 0;
  int id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id;
}

}  // namespace

Fingerprint fingerprint(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return {bytes.size(), h};
}

std::span<const Fingerprint> shipped() { return kShipped; }

std::vector<int> item_ids(std::string_view data_file) {
  std::vector<std::string_view> lines = lines_of(data_file);
  std::vector<int> ids;
  for (size_t at = HEADER_LINES; at < lines.size() && ids.size() < static_cast<size_t>(ITEM_MAX);
       at += ITEM_LINES) {
    std::vector<std::string_view> words = words_of(lines[at]);
    ids.push_back(words.size() > 2 ? id_of(words[2]) : 0);
  }
  if (std::all_of(ids.begin(), ids.end(), [](int id) { return id == 0; }))
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i + 1);
  return ids;
}

std::string move_counts(std::string_view result_file, const std::vector<int>& old_ids,
                        const std::vector<int>& new_ids) {
  std::istringstream in{std::string(result_file)};
  std::map<int, std::pair<int16_t, int16_t>> counts;  // by id
  for (int id : old_ids) {
    int16_t asked = 0, streak = 0;
    safe_file::read_int(in, asked);
    safe_file::read_int(in, streak);
    if (id != 0) counts.emplace(id, std::make_pair(asked, streak));
  }
  std::string out;
  for (int id : new_ids) {
    auto it = counts.find(id);
    std::pair<int16_t, int16_t> c =
        it == counts.end() ? std::make_pair<int16_t, int16_t>(0, 0) : it->second;
    safe_file::put_line(out, (std::to_string(c.first) + " " + std::to_string(c.second)).c_str());
  }
  return out;
}

}  // namespace editions
