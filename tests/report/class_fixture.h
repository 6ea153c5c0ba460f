// SPDX-License-Identifier: GPL-2.0-or-later
// A class of five learners with a known history on two days, on the shipped chronology, and two
// more from desktop learner directories: class_fixture.json, which the server's test reads too.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace class_fixture {

constexpr int kItems = 257;
constexpr int64_t kHour = 3'600'000;
// 2027-01-04 00:00 in Japan (UTC+9), the next day, and the time of the report.
constexpr int64_t kDay1 = 1'798'988'400'000;
constexpr int64_t kDay2 = kDay1 + 24 * kHour;
constexpr int64_t kNow = kDay2 + 18 * kHour;

struct Student {
  int number;
  std::string name;
  std::string key;  // the record key of the learner's files
};

// The counts of the items not 0 0 after a save.
using Counts = std::map<int, std::pair<int, int>>;  // position -> times asked, streak

struct Save {
  int number;  // the student's
  int64_t at;
  int format;
  Counts counts;
};

struct Desktop {
  Student student;
  std::array<Counts, 3> formats;
};

inline const nlohmann::json& data() {
  static const nlohmann::json j = [] {
    std::ifstream in(KOYOMI_SOURCE_DIR "/tests/report/class_fixture.json");
    return nlohmann::json::parse(in);
  }();
  return j;
}

inline Counts counts_of(const nlohmann::json& j) {
  Counts out;
  for (const auto& [pos, c] : j.items()) out[std::stoi(pos)] = {c[0], c[1]};
  return out;
}

inline Student student_of(const nlohmann::json& j) { return {j["number"], j["name"], j["key"]}; }

inline const std::vector<Student>& students() {
  static const std::vector<Student> s = [] {
    std::vector<Student> out;
    for (const auto& j : data()["students"]) out.push_back(student_of(j));
    return out;
  }();
  return s;
}

// In time order.
inline const std::vector<Save>& saves() {
  static const std::vector<Save> s = [] {
    std::vector<Save> out;
    for (const auto& j : data()["saves"])
      out.push_back({j["number"], j["at"], j["format"], counts_of(j["counts"])});
    return out;
  }();
  return s;
}

inline const std::vector<Desktop>& desktop() {
  static const std::vector<Desktop> s = [] {
    std::vector<Desktop> out;
    for (const auto& j : data()["desktop"])
      out.push_back(
          {student_of(j),
           {counts_of(j["formats"][0]), counts_of(j["formats"][1]), counts_of(j["formats"][2])}});
    return out;
  }();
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
