// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/learner_files.h"

#include <sstream>
#include <vector>

#include "data/format_limits.h"
#include "data/safe_file.h"
#include "pc98/bios.h"

namespace server {

namespace {

// Decides which kind of learner's file a name stands for and whether the bytes fit that kind.
// classify gives the kind, and the key or format where the name carries one; check_file takes that
// result, splits the bytes into lines and hands them to the check for the kind. An empty string
// means the file is accepted, any other is the message saying why not. Nothing is stored or
// changed here.
constexpr std::string_view kSettingsName = "jnp.sys";
constexpr std::string_view kExt = ".rec";
constexpr std::string_view kHeaderPrefix = "rec";
constexpr const char* kResultPrefixes[] = {"ar", "br", "cr"};
constexpr int kSettingsLines = 8;
constexpr int kFormatLine = 5;  // the question format, 0 to 2
constexpr int kFormats = 3;
constexpr int kHeaderLines = 7;
constexpr size_t kTitleMax = 31;
constexpr int kStreakPassed = 2;

bool key_ok(std::string_view key) {
  if (key.empty() || key.size() > REC_KEY_MAX) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The key of prefix + key + ".rec", or nothing.
bool key_of(std::string_view name, std::string_view prefix, std::string& key) {
  // Strictly longer, so at least one character is left for the key and the substr calls stay in
  // range. "reca1.rec" has 9 characters; less 3 and 4, the key is "a1".
  if (name.size() <= prefix.size() + kExt.size()) return false;
  if (!pc98::same_file_name(name.substr(0, prefix.size()), prefix)) return false;
  if (!pc98::same_file_name(name.substr(name.size() - kExt.size()), kExt)) return false;
  std::string k(name.substr(prefix.size(), name.size() - prefix.size() - kExt.size()));
  if (!key_ok(k)) return false;
  // Written only on success: classify passes the same string through several tries.
  key = k;
  return true;
}

// Lines are counted from 0 in the code and from 1 in the messages.
std::string line_no(size_t n) { return std::to_string(n + 1) + " 行目"; }

// The lines of a file written as the program writes: each ends with CR LF.
bool split_lines(std::string_view bytes, std::vector<std::string>& lines, std::string& why) {
  // Empty input gives no lines and passes here; the line counts are checked later.
  size_t at = 0;
  while (at < bytes.size()) {
    size_t lf = bytes.find('\n', at);
    if (lf == std::string_view::npos) {
      why = line_no(lines.size()) + "に行末がありません。";
      return false;
    }
    // The test lf == at comes first: it keeps lf - 1 from going below zero and from reaching back
    // into the line before. An empty line that has its CR passes.
    if (lf == at || bytes[lf - 1] != '\r') {
      why = line_no(lines.size()) + "の行末が CR LF ではありません。";
      return false;
    }
    // For "5\r\n" lf is 2, so one byte, "5", is kept and the next line starts at 3.
    lines.emplace_back(bytes.substr(at, lf - 1 - at));
    at = lf + 1;
  }
  return true;
}

// Whole numbers as the program writes them: read as the program reads them, then written back
// as it writes them, to the same bytes. A value out of 16 bits is cut on reading, so it fails.
bool numbers(const std::string& line, int count, int16_t* out) {
  std::istringstream in(line);
  for (int k = 0; k < count; ++k)
    if (!safe_file::read_int(in, out[k])) return false;
  // to_string never writes a leading zero, a plus sign or a spare space, so "03 1" is refused.
  // count must be at least 1, and out may be partly filled on failure.
  std::string again = std::to_string(out[0]);
  for (int k = 1; k < count; ++k) {
    again += ' ';
    again += std::to_string(out[k]);
  }
  return again == line;
}

// A word of a header: something, no whitespace, no control bytes.
bool fair_word(const std::string& w, size_t max) {
  if (w.empty() || w.size() > max) return false;
  // Unsigned, so that bytes from 0x80 up, as in Japanese text, pass; as negative chars they would
  // count as below the space.
  for (unsigned char c : w)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

std::string check_settings(const std::vector<std::string>& lines) {
  if (lines.size() != kSettingsLines)
    return "設定ファイルは数が 1 行に一つずつ 8 行です（" + std::to_string(lines.size()) +
           " 行あります）。";
  for (size_t i = 0; i < lines.size(); ++i) {
    int16_t v = 0;
    if (!numbers(lines[i], 1, &v))
      return "設定ファイルの" + line_no(i) + "が -32768〜32767 の数ではありません。";
    if (static_cast<int>(i) + 1 == kFormatLine && (v < 0 || v >= kFormats))
      return "設定ファイルの 5 行目（設問形式）は 0〜2 です。";
  }
  return "";
}

std::string check_header(const std::string& key, const std::vector<std::string>& lines) {
  if (lines.size() != kHeaderLines)
    return "記録ファイルは 7 行です（" + std::to_string(lines.size()) + " 行あります）。";
  if (!fair_word(lines[0], PLAYER_MAX))
    return "記録ファイルの 1 行目（名前）は空白のない 29 バイトまでの語です。";
  // Only the form is checked: any 16-bit number will do.
  int16_t kind = 0;
  if (!numbers(lines[1], 1, &kind))
    return "記録ファイルの 2 行目（データの種類）が数ではありません。";
  if (!fair_word(lines[2], kTitleMax))
    return "記録ファイルの 3 行目（年表の題）は空白のない 31 バイトまでの語です。";
  if (!pc98::same_file_name(lines[3], kDataFileName))
    return std::string("記録ファイルの 4 行目はクラスの年表 ") + kDataFileName + " です。";
  for (int f = 0; f < kFormats; ++f) {
    std::string own = kResultPrefixes[f] + key + std::string(kExt);
    if (!pc98::same_file_name(lines[4 + f], own))
      return "記録ファイルの " + std::to_string(5 + f) + " 行目はこの記録の成績ファイル " + own +
             " です。";
  }
  return "";
}

std::string check_result(const std::vector<std::string>& lines, int items) {
  // One line per item of the class's chronology, whose count the caller supplies.
  if (static_cast<int>(lines.size()) != items)
    return "成績ファイルはクラスの年表の項目数と同じ " + std::to_string(items) + " 行です（" +
           std::to_string(lines.size()) + " 行あります）。";
  for (size_t i = 0; i < lines.size(); ++i) {
    int16_t v[2] = {0, 0};
    if (!numbers(lines[i], 2, v))
      return "成績ファイルの" + line_no(i) + "は「出題回数 連続正解数」の二つの数ではありません。";
    // "5 2" and "0 0" pass; "1 2" is refused, as a streak cannot be longer than the times asked.
    if (v[0] < 0 || v[1] < 0 || v[1] > kStreakPassed || v[1] > v[0])
      return "成績ファイルの" + line_no(i) +
             "の数が範囲の外です（連続正解数は 0〜2 で出題回数以下）。";
  }
  return "";
}

}  // namespace

FileName classify(std::string_view name) {
  FileName out;
  if (pc98::same_file_name(name, kSettingsName)) {
    out.kind = FileKind::settings;
  } else if (pc98::same_file_name(name, kDataFileName)) {
    out.kind = FileKind::chronology;
  } else if (key_of(name, kHeaderPrefix, out.key)) {
    out.kind = FileKind::header;
  } else {
    // The format is the prefix's place in kResultPrefixes. A name that fits nothing keeps the kind
    // FileName starts with.
    for (int f = 0; f < kFormats; ++f)
      if (key_of(name, kResultPrefixes[f], out.key)) {
        out.kind = FileKind::result;
        out.format = f;
      }
  }
  return out;
}

std::string check_file(const FileName& name, std::string_view bytes, int items) {
  std::vector<std::string> lines;
  std::string why;
  // Line ends are checked before the kind, so a fault there is reported first for every kind.
  if (!split_lines(bytes, lines, why)) return why;
  switch (name.kind) {
    case FileKind::settings: return check_settings(lines);
    case FileKind::header: return check_header(name.key, lines);
    case FileKind::result: return check_result(lines, items);
    // The chronology lands here too: classify knows its name, but it is not taken as a learner's
    // file.
    default: return "このファイルは受け付けません。";
  }
}

}  // namespace server
