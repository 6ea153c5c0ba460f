// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the data file: the header layout and the four-line records.
#include "chronology.h"

namespace dat {

namespace {

constexpr int kListLines = HEADER_LINES - FIRST_LIST_LINE + 1;

// One list of the header as lines of words; the note follows the last word.
using Block = std::vector<std::vector<std::string>>;

size_t width(const std::vector<std::string>& words, const std::string& note) {
  size_t n = note.empty() ? 0 : note.size() + 1;
  for (const auto& w : words) n += w.size() + 1;
  return n ? n - 1 : 0;
}

Block one_per_line(const std::string& count, const std::vector<Name>& names) {
  Block b{{count}};
  for (const Name& n : names) b.push_back({n.text});
  return b;
}

void join_first_two(Block& b) {
  if (b.size() < 2) return;
  b[0].insert(b[0].end(), b[1].begin(), b[1].end());
  b.erase(b.begin() + 1);
}

Block packed(const std::string& count, const std::vector<Name>& names, const std::string& note) {
  Block b{{count}};
  for (size_t i = 0; i < names.size(); ++i) {
    auto line = b.back();
    line.push_back(names[i].text);
    bool last = i + 1 == names.size();
    if (width(line, last ? note : std::string()) <= static_cast<size_t>(DATA_LINE_MAX))
      b.back() = std::move(line);
    else
      b.push_back({names[i].text});
  }
  return b;
}

std::string join(const std::vector<std::string>& parts) {
  std::string s;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!s.empty()) s += ' ';
    s += p;
  }
  return s;
}

}  // namespace

bool lay_out(Chronology& c) {
  if (c.era_count_line != 0) return true;
  const std::string ec = std::to_string(c.eras.size()), lc = std::to_string(c.levels.size());
  Block a = one_per_line(ec, c.eras), b = one_per_line(lc, c.levels);
  auto fits = [&] { return a.size() + b.size() <= static_cast<size_t>(kListLines); };
  if (!fits()) join_first_two(b);
  if (!fits()) join_first_two(a);
  if (!fits()) {
    a = packed(ec, c.eras, c.era_note);
    b = packed(lc, c.levels, c.level_note);
  }
  if (!fits()) return false;

  auto place = [](const Block& blk, int first_line, int& count_line, std::vector<Name>& names) {
    size_t k = 0;
    for (size_t i = 0; i < blk.size(); ++i)
      for (size_t j = 0; j < blk[i].size(); ++j) {
        int line = first_line + static_cast<int>(i);
        if (i == 0 && j == 0)
          count_line = line;
        else
          names[k++].line = line;
      }
  };
  place(a, FIRST_LIST_LINE, c.era_count_line, c.eras);
  place(b, HEADER_LINES - static_cast<int>(b.size()) + 1, c.level_count_line, c.levels);
  return true;
}

bool standard_layout(const Chronology& c) {
  Chronology s;
  s.eras = c.eras;
  s.levels = c.levels;
  s.era_note = c.era_note;
  s.level_note = c.level_note;
  if (!lay_out(s)) return false;
  if (s.era_count_line != c.era_count_line || s.level_count_line != c.level_count_line)
    return false;
  for (size_t i = 0; i < c.eras.size(); ++i)
    if (s.eras[i].line != c.eras[i].line) return false;
  for (size_t i = 0; i < c.levels.size(); ++i)
    if (s.levels[i].line != c.levels[i].line) return false;
  return true;
}

std::string write_dat(const Chronology& given, std::vector<int>* line_src) {
  Chronology c = given;
  bool laid = c.era_count_line != 0 || lay_out(c);
  if (!laid) {
    // Nothing fits in the header; one word to a line shows the fault to the checker.
    int line = FIRST_LIST_LINE;
    c.era_count_line = line++;
    for (Name& n : c.eras) n.line = line++;
    c.level_count_line = line++;
    for (Name& n : c.levels) n.line = line++;
  }

  std::vector<std::string> lines;
  std::vector<int> src;
  auto line_at = [&](int no) -> std::string& {
    if (lines.size() < static_cast<size_t>(no)) {
      lines.resize(no);
      src.resize(no, 0);
    }
    return lines[no - 1];
  };
  auto put = [&](int no, const std::string& word, int from) {
    std::string& l = line_at(no);
    if (!l.empty()) l += ' ';
    l += word;
    if (src[no - 1] == 0) src[no - 1] = from;
  };
  line_at(HEADER_LINES);
  for (int i = 0; i < 2; ++i) {
    lines[i] = c.title[i];
    src[i] = c.title_src[i];
  }
  put(c.era_count_line, std::to_string(c.eras.size()), c.era_count_src);
  for (const Name& n : c.eras) put(n.line, n.text, n.src);
  if (!c.era_note.empty())
    put(c.eras.empty() ? c.era_count_line : c.eras.back().line, c.era_note,
        c.eras.empty() ? c.era_count_src : c.eras.back().src);
  put(c.level_count_line, std::to_string(c.levels.size()), c.level_count_src);
  for (const Name& n : c.levels) put(n.line, n.text, n.src);
  if (!c.level_note.empty())
    put(c.levels.empty() ? c.level_count_line : c.levels.back().line, c.level_note,
        c.levels.empty() ? c.level_count_src : c.levels.back().src);
  // Blank header lines belong to the row of the next word.
  for (size_t i = src.size(); i-- > 0;)
    if (src[i] == 0 && i + 1 < src.size()) src[i] = src[i + 1];

  for (const Item& it : c.items) {
    lines.push_back(
        join({it.era, it.level, it.id ? kIdTag + std::to_string(it.id) : std::string(), it.note}));
    lines.push_back(join({it.year, it.event}));
    lines.push_back(join({it.question, it.answer}));
    lines.push_back(join(it.wrong));
    src.insert(src.end(), 4, it.src);
  }

  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  if (line_src) {
    line_src->assign(1, 0);
    line_src->insert(line_src->end(), src.begin(), src.end());
  }
  return out;
}

}  // namespace dat
