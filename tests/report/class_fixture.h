// A class of five learners with a known history on two days, on the shipped chronology: the
// saves of their result files as the program writes them, one after another.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace class_fixture {

constexpr int kItems = 257;
constexpr int64_t kHour = 3'600'000;
// 2027-01-04 00:00 in Japan (UTC+9), and the next day.
constexpr int64_t kDay1 = 1'798'988'400'000;
constexpr int64_t kDay2 = kDay1 + 24 * kHour;
constexpr int64_t kNow = kDay2 + 18 * kHour;

struct Student {
  int number;
  const char* name;
  const char* key;  // the record key of the learner's files
};

inline const std::vector<Student>& students() {
  static const std::vector<Student> s = {{1, "青木", "aok"},
                                         {2, "井上", "ino"},
                                         {3, "上田", "ued"},
                                         {4, "江藤", "eto"},
                                         {5, "大野", "ono"}};
  return s;
}

// The counts of the items a save changed from the student's previous save of that format.
using Counts = std::map<int, std::pair<int, int>>;  // position -> times asked, streak

struct Save {
  int number;  // the student's
  int64_t at;
  int format;
  Counts counts;  // every item that is not 0 0 after the save
};

// In time order. Student 4 joined and never answered.
inline const std::vector<Save>& saves() {
  static const std::vector<Save> s = {
      {1, kDay1 + 10 * kHour, 0, {{0, {1, 1}}, {1, {1, 1}}, {2, {1, 0}}}},
      {2, kDay1 + 10 * kHour + 60'000, 0, {{0, {1, 0}}, {3, {1, 0}}}},
      {5, kDay1 + 11 * kHour, 0, {{0, {1, 1}}, {1, {1, 1}}}},
      {2, kDay1 + 15 * kHour, 0, {{0, {2, 1}}, {3, {2, 0}}}},
      {1, kDay2 + 10 * kHour, 0, {{0, {2, 2}}, {1, {2, 0}}, {2, {2, 1}}}},
      {3, kDay2 + 10 * kHour, 2, {{8, {1, 1}}, {9, {1, 0}}}},
      {5, kDay2 + 10 * kHour, 0, {{0, {2, 2}}, {1, {2, 2}}}},
      {1, kDay2 + 11 * kHour, 1, {{0, {1, 1}}}},
  };
  return s;
}

// The result file of a save, CR LF as the program writes it.
inline std::string result_file(const Counts& counts) {
  std::string out;
  for (int i = 0; i < kItems; ++i) {
    auto it = counts.find(i);
    auto [asked, streak] = it == counts.end() ? std::pair{0, 0} : it->second;
    out += std::to_string(asked) + " " + std::to_string(streak) + "\r\n";
  }
  return out;
}

// The result file names of a student: "ar", "br", "cr" + key + ".rec" by format.
inline std::string result_name(const Student& s, int format) {
  return std::string(1, static_cast<char>('a' + format)) + "r" + s.key + ".rec";
}

}  // namespace class_fixture
