// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a data file the way the program does and reports everything that would make it read
// something else than meant, or show something that does not fit.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "chronology.h"
#include "pc98/say.h"
#include "pc98/sjis.h"

namespace dat {

namespace {

struct Line {
  std::string text;
  int no = 0;
};

bool trail_ok(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string hex(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", c);
  return buf;
}

std::string q(std::string_view sjis) { return "「" + show(sjis) + "」"; }

std::string num(size_t n) { return std::to_string(n); }

// Words as the program's stream reads them: separated by runs of spaces or tabs.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// The first word and what follows it (without the separating spaces and trailing spaces).
std::pair<std::string, std::string> first_and_rest(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  size_t start = i;
  while (i < s.size() && !is_space(s[i])) ++i;
  std::string first(s.substr(start, i - start));
  while (i < s.size() && is_space(s[i])) ++i;
  size_t end = s.size();
  while (end > i && is_space(s[end - 1])) --end;
  return {first, std::string(s.substr(i, end - i))};
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A small decimal number, or nothing when s is not digits or too long to matter.
std::optional<int> small_number(std::string_view s) {
  if (!all_digits(s) || s.size() > 4) return std::nullopt;
  return std::stoi(std::string(s));
}

bool outside_jis0208(unsigned char lead) {
  return lead == 0x87 || (lead >= 0xED && lead <= 0xEE) || lead >= 0xF0;
}

// Splits the file at its line ends; every line must end in CR LF. A file whose lines all end in
// LF alone (as a Linux editor saves it) gets one fault for all of them.
std::vector<Line> split_lines(std::string_view bytes, std::vector<Fault>& faults) {
  std::vector<Line> lines;
  if (bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos) {
    faults.push_back({1, pc98::say("every line ends in CR alone (as old Mac OS text): the file "
                                   "needs CR LF line ends (dump it into a table and build it "
                                   "again)")});
    int no = 1;
    for (size_t start = 0; start < bytes.size(); ++no) {
      size_t cr = std::min(bytes.find('\r', start), bytes.size());
      lines.push_back({std::string(bytes.substr(start, cr - start)), no});
      start = cr + 1;
    }
    return lines;
  }
  std::vector<Fault> lf_only;
  size_t start = 0;
  int no = 1;
  bool crlf = false;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view text = bytes.substr(start, end - start);
    if (lf == std::string_view::npos) {
      faults.push_back({no, pc98::say("the last line has no line end (CR LF)")});
    } else if (text.empty() || text.back() != '\r') {
      lf_only.push_back(
          {no, pc98::say("line ends in LF without CR (the file needs CR LF line ends)")});
    } else {
      text.remove_suffix(1);
      crlf = true;
    }
    lines.push_back({std::string(text), no});
    ++no;
    start = end + 1;
  }
  if (!crlf && lf_only.size() > 1)
    faults.push_back({1, pc98::say("every line ends in LF without CR: the file needs CR LF line "
                                   "ends (dump it into a table and build it again)")});
  else
    faults.insert(faults.end(), lf_only.begin(), lf_only.end());
  return lines;
}

// Encoding, control characters and length of one line. converts: the whole file converts to
// UTF-8, so no well-formed pair is unassigned.
void check_line(const Line& l, bool converts, std::vector<Fault>& faults,
                std::vector<Fault>& notes) {
  const std::string& s = l.text;
  if (s.size() > static_cast<size_t>(DATA_LINE_MAX))
    faults.push_back({l.no, pc98::say("line is %s bytes; at most %s fit the program's line buffer",
                                      s.size(), DATA_LINE_MAX)});
  bool tab = false, bad = false, odd = false;
  for (size_t i = 0; i < s.size() && !bad; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\t') {
      if (!tab)
        faults.push_back(
            {l.no, pc98::say("tab character (words are separated by half-width spaces)")});
      tab = true;
    } else if (c < 0x20 || c == 0x7F) {
      faults.push_back({l.no, pc98::say("control character %s", hex(c))});
      bad = true;
    } else if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      // ASCII or half-width katakana
    } else if (pc98::is_lead(c) && i + 1 < s.size() &&
               trail_ok(static_cast<unsigned char>(s[i + 1]))) {
      if (outside_jis0208(c) && !odd) {
        notes.push_back(
            {l.no, pc98::say("character %s lies outside JIS X 0208; a common form shows "
                             "on more screens",
                             q(s.substr(i, 2)))});
        odd = true;
      }
      ++i;
    } else {
      faults.push_back({l.no, pc98::say("byte %s is not Shift-JIS (CP932)", hex(c))});
      bad = true;
    }
  }
  if (bad || converts) return;
  bool ok = false;
  pc98::to_utf8(s, &ok);
  if (ok) return;
  // a well-formed pair that CP932 leaves unassigned
  for (size_t i = 0; i < s.size(); ++i) {
    if (!pc98::is_lead(static_cast<unsigned char>(s[i]))) continue;
    pc98::to_utf8(s.substr(i, 2), &ok);
    if (!ok) {
      faults.push_back({l.no, pc98::say("byte pair %s %s is no Shift-JIS (CP932) character",
                                        hex(static_cast<unsigned char>(s[i])),
                                        hex(static_cast<unsigned char>(s[i + 1])))});
      return;
    }
    ++i;
  }
}

size_t characters(std::string_view sjis) {
  size_t n = 0;
  for (size_t i = 0; i < sjis.size();
       i += pc98::is_lead(static_cast<unsigned char>(sjis[i])) ? 2 : 1)
    ++n;
  return n;
}

// Whether needle stands in hay at a character boundary.
bool contains(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size();
       i += pc98::is_lead(static_cast<unsigned char>(hay[i])) ? 2 : 1)
    if (hay.compare(i, needle.size(), needle) == 0) return true;
  return false;
}

// The stream reader of the header: words across lines, as the program's extraction does.
class Words {
 public:
  Words(const std::vector<Line>& lines, size_t first) : lines_(lines), li_(first) {}

  // The next word and the line it stands on; nothing at the end of the file.
  std::optional<std::pair<std::string, int>> next() {
    while (li_ < lines_.size()) {
      const std::string& s = lines_[li_].text;
      while (pos_ < s.size() && is_space(s[pos_])) ++pos_;
      if (pos_ < s.size()) {
        size_t start = pos_;
        while (pos_ < s.size() && !is_space(s[pos_])) ++pos_;
        return std::make_pair(s.substr(start, pos_ - start), lines_[li_].no);
      }
      ++li_;
      pos_ = 0;
    }
    return std::nullopt;
  }

  // The rest of the current line, which the program discards; the reader moves to the next line.
  std::string rest_of_line() {
    std::string rest;
    if (li_ < lines_.size()) {
      std::string_view s = std::string_view(lines_[li_].text).substr(pos_);
      while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
      while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
      rest = std::string(s);
      ++li_;
      pos_ = 0;
    }
    return rest;
  }

 private:
  const std::vector<Line>& lines_;
  size_t li_;
  size_t pos_ = 0;
};

// Reads the era and level lists, one check at a time: each count, each list of names, where
// the header ends.
class HeaderReader {
 public:
  HeaderReader(const std::vector<Line>& lines, ReadResult& r)
      : lines_(lines), c_(r.data), faults_(r.faults), w_(lines, FIRST_LIST_LINE - 1) {}

  // The line the header ends on (the last level name), or 0 when the lists cannot be read.
  int read() {
    if (!era_list()) return 0;
    if (!level_list()) return 0;
    const int end = c_.levels.back().line;
    c_.level_note = w_.rest_of_line();
    if (end != HEADER_LINES)
      faults_.push_back({end, pc98::say("the header ends on line %s (the last level name); it must "
                                        "end on line %s: the program skips exactly %s lines before "
                                        "the first item",
                                        end, HEADER_LINES, HEADER_LINES)});
    return end;
  }

 private:
  int past_end() const { return static_cast<int>(lines_.size()) + 1; }

  // A list's count and its line. what: the list, "era" or "level", in the user's language.
  std::optional<std::pair<int, int>> count(const std::string& what) {
    auto t = w_.next();
    if (!t) {
      faults_.push_back({past_end(), pc98::say("the file ends before the %s count", what)});
      return std::nullopt;
    }
    auto n = small_number(t->first);
    if (!n) {
      std::string m = pc98::say("%s count %s is not a number", what, q(t->first));
      if (t->second == FIRST_LIST_LINE && lines_.size() >= 2 && all_digits(lines_[1].text))
        m = pc98::say("%s (lines 1 and 2 are the title: the era count is read from line 3)", m);
      faults_.push_back({t->second, m});
      return std::nullopt;
    }
    return std::make_pair(*n, t->second);
  }

  // too_long: the message for a name longer than max_bytes (the name, its length, max_bytes).
  bool names(const std::string& what, int n, int max_bytes, const char* too_long,
             std::vector<Name>& out) {
    for (int i = 0; i < n; ++i) {
      auto t = w_.next();
      if (!t) {
        faults_.push_back(
            {past_end(), pc98::say("the file ends after %s of %s %s names", i, n, what)});
        return false;
      }
      if (t->first.size() > static_cast<size_t>(max_bytes))
        faults_.push_back({t->second, pc98::fill(too_long, {q(t->first), num(t->first.size()),
                                                            std::to_string(max_bytes)})});
      out.push_back({t->first, t->second, 0});
    }
    return true;
  }

  bool era_list() {
    auto e = count(pc98::say("era"));
    if (!e) return false;
    c_.era_count_line = e->second;
    if (e->second != FIRST_LIST_LINE)
      faults_.push_back({e->second, pc98::say("the era list must start on line %s (lines 1 and 2 "
                                              "are the title)",
                                              FIRST_LIST_LINE)});
    if (e->first < 1 || e->first > ERA_ROWS) {
      faults_.push_back({e->second, pc98::say("%s eras; 1 to %s fit the era list of the menu above "
                                              "its legend",
                                              e->first, ERA_ROWS)});
      if (e->first < 1 || e->first > LIST_MAX) return false;
    }
    if (!names(pc98::say("era"), e->first, ERA_NAME_SHOWN,
               pc98::translated("era name %s is %s bytes; at most %s (4 full-width characters) fit "
                                "a row of the era list"),
               c_.eras))
      return false;
    c_.era_note = w_.rest_of_line();
    return true;
  }

  bool level_list() {
    auto l = count(pc98::say("level"));
    if (!l) {
      // A level count after the last era name is never read: the program skips that line's rest.
      if (!c_.era_note.empty() && all_digits(words_of(c_.era_note)[0]) && !faults_.empty())
        faults_.back().message = pc98::say(
            "%s (the rest of the line after the last era name is not read: put the level "
            "count on a line of its own)",
            faults_.back().message);
      return false;
    }
    c_.level_count_line = l->second;
    if (l->first != LEVEL_COUNT) {
      faults_.push_back({l->second, pc98::say("%s importance levels; the program's importance "
                                              "range has %s steps",
                                              l->first, LEVEL_COUNT)});
      if (l->first < 1 || l->first > LIST_MAX) return false;
    }
    return names(pc98::say("level"), l->first, CODE_NAME_MAX,
                 pc98::translated("level name %s is %s bytes; at most %s"), c_.levels);
  }

  const std::vector<Line>& lines_;
  Chronology& c_;
  std::vector<Fault>& faults_;
  Words w_;
};

// Reads the item records after the header, one line of a record at a time, then checks what
// involves several items: the ids, the level counts, answers that stand in a nearby event.
class ItemChecker {
 public:
  ItemChecker(const std::vector<Line>& lines, size_t first, ReadResult& r)
      : lines_(lines), first_(first), r_(r), faults_(r.faults), notes_(r.notes) {}

  void run() {
    const size_t records = count_records();
    const Chronology& c = r_.data;
    eras_ = static_cast<int>(c.eras.size());
    levels_ = static_cast<int>(c.levels.size());
    r_.counts.per_era.assign(eras_, 0);
    r_.counts.first_year.assign(eras_, -1);
    r_.counts.last_year.assign(eras_, -1);
    r_.counts.per_level.assign(levels_, 0);
    for (size_t k = 0; k < records; ++k) {
      size_t base = first_ + ITEM_LINES * k;
      auto line = [&](size_t i) { return base + i < end_ ? &lines_[base + i] : nullptr; };
      Item it;
      it.line = lines_[base].no;
      int era = codes_line(*line(0), it);
      if (const Line* l = line(1)) event_line(*l, it, era);
      if (const Line* l = line(2)) answer_line(*l, it);
      if (const Line* l = line(3)) group_line(*l, it);
      r_.data.items.push_back(std::move(it));
    }
    check_ids();
    check_nearby_answers();
  }

 private:
  // The number of records the lines hold; faults for a cut record and a count the program
  // does not read.
  size_t count_records() {
    end_ = lines_.size();
    while (end_ > first_ && lines_[end_ - 1].text.empty()) --end_;
    if (end_ < lines_.size())
      notes_.push_back(
          {lines_[end_].no, pc98::say("empty lines after the last item record are not read")});
    size_t n_lines = end_ > first_ ? end_ - first_ : 0;
    size_t records = (n_lines + ITEM_LINES - 1) / ITEM_LINES;
    if (n_lines % ITEM_LINES != 0)
      faults_.push_back({lines_[end_ - 1].no, pc98::say("the last item record has only %s of its "
                                                        "four lines",
                                                        n_lines % ITEM_LINES)});
    if (records < static_cast<size_t>(ITEM_MIN) || records > static_cast<size_t>(ITEM_MAX)) {
      int at = records > static_cast<size_t>(ITEM_MAX)
                   ? lines_[first_ + ITEM_LINES * ITEM_MAX].no
                   : (end_ > 0 ? lines_[end_ - 1].no + 1 : static_cast<int>(first_) + 1);
      faults_.push_back({at, pc98::say("%s items; a chronology has %s to %s items", records,
                                       ITEM_MIN, ITEM_MAX)});
    }
    return records;
  }

  // Line 1: era index, level, then the id and a note, which the program does not read. Returns
  // the era index, or -1 when it is unusable.
  int codes_line(const Line& l, Item& it) {
    auto [era, rest1] = first_and_rest(l.text);
    auto [level, rest2] = first_and_rest(rest1);
    it.era = era;
    it.level = level;
    it.note = rest2;
    if (rest2.rfind(kIdTag, 0) == 0) {
      auto [tag, note] = first_and_rest(rest2);
      it.note = note;
      it.id = id_number(std::string_view(tag).substr(std::size(kIdTag) - 1));
      if (it.id == 0)
        faults_.push_back({l.no, pc98::say("id %s is not %s and a whole number from 1 to %s",
                                           q(tag), kIdTag, kMaxId)});
      else
        id_line_.push_back({it.id, l.no});
    } else {
      no_id_line_.push_back(l.no);
    }
    // -1: no usable index (a plain int: GCC 12 misreads an optional here at -O2)
    int era_i = small_number(era).value_or(-1), level_i = small_number(level).value_or(-1);
    if (era.empty()) {
      faults_.push_back({l.no, pc98::say("era index and level missing")});
    } else if (era_i < 0) {
      faults_.push_back({l.no, pc98::say("era index %s is not a number", q(era))});
    } else if (era_i >= eras_) {
      faults_.push_back(
          {l.no, pc98::say("era index %s is out of range (0 to %s)", era, eras_ - 1)});
      era_i = -1;
    } else if (era_i < prev_era_) {
      faults_.push_back({l.no, pc98::say("era index goes back from %s to %s (items stand in time "
                                         "order)",
                                         prev_era_, era)});
    }
    if (era_i >= 0) prev_era_ = std::max(prev_era_, era_i);
    if (!era.empty()) {
      if (level.empty()) {
        faults_.push_back({l.no, pc98::say("importance level missing")});
      } else if (level_i < 0) {
        faults_.push_back({l.no, pc98::say("importance level %s is not a number", q(level))});
      } else if (level_i >= levels_) {
        faults_.push_back(
            {l.no, pc98::say("importance level %s is out of range (0 to %s)", level, levels_ - 1)});
        level_i = -1;
      }
    }
    if (level_i >= 0) ++r_.counts.per_level[level_i];
    return era_i;
  }

  // Line 2: the year and the event.
  void event_line(const Line& l, Item& it, int era_i) {
    std::vector<std::string> w = words_of(l.text);
    auto [year, event] = first_and_rest(l.text);
    it.year = year;
    it.event = event;
    if (w.empty()) {
      faults_.push_back({l.no, pc98::say("year and event missing")});
      return;
    }
    if (!all_digits(year) || year.size() > static_cast<size_t>(YEAR_MAX) || year[0] == '0') {
      faults_.push_back({l.no, pc98::say("year %s is not 1 to %s digits without a leading zero",
                                         q(year), YEAR_MAX)});
    } else {
      int y = std::stoi(year);
      if (y < prev_year_)
        faults_.push_back({l.no,
                           pc98::say("year %s is before the year %s above it: items stand in time "
                                     "order",
                                     year, prev_year_),
                           prev_year_line_});
      // The order goes on from this item: one year out of place is one fault, not one for
      // every item after it.
      prev_year_ = y;
      prev_year_line_ = l.no;
      if (era_i >= 0) {
        ++r_.counts.per_era[era_i];
        if (r_.counts.first_year[era_i] < 0) r_.counts.first_year[era_i] = y;
        r_.counts.last_year[era_i] = y;
      }
    }
    if (w.size() == 1) {
      faults_.push_back({l.no, pc98::say("event missing (the line holds the year and the event)")});
      return;
    }
    if (w.size() > 2) {
      faults_.push_back({l.no, pc98::say("half-width space inside the event %s: the program reads "
                                         "only %s",
                                         q(event), q(w[1]))});
    } else if (event.size() > static_cast<size_t>(JIKEN_SHOWN)) {
      faults_.push_back({l.no, pc98::say("event %s is %s bytes; at most %s (16 full-width "
                                         "characters) fit the event cell",
                                         q(event), event.size(), JIKEN_SHOWN)});
    }
    check_twice(l, event);
  }

  // An event twice, or twice as a learner reads it: the event choice would show two rows alike.
  void check_twice(const Line& l, const std::string& event) {
    auto [pos, fresh] = event_line_.emplace(event, l.no);
    if (!fresh) {
      faults_.push_back({l.no, pc98::say("event %s stands twice", q(event)), pos->second});
      return;
    }
    auto [near, new_form] = folded_line_.emplace(fold(show(event)), std::make_pair(event, l.no));
    if (!new_form)
      faults_.push_back({l.no,
                         pc98::say("event %s reads as %s above, written with other forms of the "
                                   "same characters (full-width or half-width, 一 or １, カ か ヶ "
                                   "ケ, long vowel marks)",
                                   q(event), q(near->second.first)),
                         near->second.second});
  }

  // Line 3: the question and its answer, which must not give itself away.
  void answer_line(const Line& l, Item& it) {
    std::vector<std::string> w = words_of(l.text);
    auto [question, answer] = first_and_rest(l.text);
    it.question = question;
    it.answer = answer;
    if (w.empty()) {
      faults_.push_back({l.no, pc98::say("question and answer missing")});
    } else if (w.size() == 1) {
      faults_.push_back(
          {l.no, pc98::say("answer missing (the line holds the question and its answer)")});
    } else if (w.size() > 2) {
      faults_.push_back({l.no, pc98::say("half-width space inside the question or the answer: the "
                                         "program reads %s as the question and %s as the answer",
                                         q(w[0]), q(w[1]))});
    } else {
      if (question.size() > static_cast<size_t>(ITIMON_MAX))
        faults_.push_back(
            {l.no, pc98::say("question is %s characters, %s bytes; at most %s bytes "
                             "(%s full-width characters, a half-width one counts "
                             "one byte)",
                             characters(question), question.size(), ITIMON_MAX, ITIMON_MAX / 2)});
      if (answer.size() > static_cast<size_t>(ANSWER_SHOWN))
        faults_.push_back({l.no, pc98::say("answer %s is %s bytes; at most %s (16 full-width "
                                           "characters) fit a row of the choices",
                                           q(answer), answer.size(), ANSWER_SHOWN)});
      if (contains(it.event, answer))
        notes_.push_back({l.no, pc98::say("the answer %s stands in the event text", q(answer))});
      if (contains(question, answer))
        notes_.push_back({l.no, pc98::say("the answer %s stands in its own question", q(answer))});
    }
  }

  // Line 4: the four wrong answers.
  void group_line(const Line& l, Item& it) {
    it.wrong = words_of(l.text);
    const auto& wr = it.wrong;
    if (wr.size() != static_cast<size_t>(WRONG_COUNT))
      faults_.push_back({l.no, pc98::say("word group of %s words; it needs exactly four wrong "
                                         "answers",
                                         wr.size())});
    if (l.text.size() > static_cast<size_t>(GOGUN_MAX))
      faults_.push_back(
          {l.no, pc98::say("word group line is %s bytes; at most %s", l.text.size(), GOGUN_MAX)});
    for (size_t i = 0; i < wr.size(); ++i) {
      if (wr[i].size() > static_cast<size_t>(ANSWER_SHOWN))
        faults_.push_back({l.no, pc98::say("wrong answer %s is %s bytes; at most %s", q(wr[i]),
                                           wr[i].size(), ANSWER_SHOWN)});
      if (!it.answer.empty() && wr[i] == it.answer)
        faults_.push_back({l.no, pc98::say("wrong answer %s is the right answer", q(wr[i]))});
      for (size_t j = 0; j < i; ++j)
        if (wr[j] == wr[i]) {
          faults_.push_back({l.no, pc98::say("wrong answer %s stands twice", q(wr[i]))});
          break;
        }
    }
  }

  // Ids follow a learner's progress from one edition to the next: all items have one or none
  // has, and no two share one.
  void check_ids() {
    if (id_line_.empty()) return;
    for (int no : no_id_line_)
      faults_.push_back(
          {no, pc98::say("no %s after the codes, while other items have an id", kIdTag)});
    std::map<int, int> seen;
    for (auto [id, no] : id_line_) {
      auto [pos, fresh] = seen.emplace(id, no);
      if (!fresh) faults_.push_back({no, pc98::say("id %s stands twice", id), pos->second});
    }
  }

  // Items this close in file order are mostly asked in one set, where an answer that stands in
  // another item's event is given away by that event's row.
  void check_nearby_answers() {
    const std::vector<Item>& items = r_.data.items;
    const int n = static_cast<int>(items.size());
    for (int k = 0; k < n; ++k) {
      const Item& it = items[k];
      if (words_of(it.answer).size() != 1) continue;  // a fault of its own line
      for (int j = std::max(0, k - kNearItems); j <= std::min(n - 1, k + kNearItems); ++j) {
        if (j == k || !contains(items[j].event, it.answer)) continue;
        const int steps = j > k ? j - k : k - j;
        notes_.push_back(
            {it.line + 2,
             j > k ? pc98::say("the answer %s stands in the event %s of the item %s below",
                               q(it.answer), q(items[j].event), steps)
                   : pc98::say("the answer %s stands in the event %s of the item %s above",
                               q(it.answer), q(items[j].event), steps),
             items[j].line + 1});
      }
    }
  }

  const std::vector<Line>& lines_;
  const size_t first_;
  size_t end_ = 0;
  ReadResult& r_;
  std::vector<Fault>& faults_;
  std::vector<Fault>& notes_;
  int eras_ = 0, levels_ = 0;
  int prev_era_ = 0, prev_year_ = 0, prev_year_line_ = 0;
  std::map<std::string, int> event_line_;
  std::map<std::string, std::pair<std::string, int>> folded_line_;  // event and line by folded text
  std::vector<std::pair<int, int>> id_line_;                        // id and the line it stands on
  std::vector<int> no_id_line_;
};

}  // namespace

std::string utf8_of(std::string_view sjis, bool* ok) {
  bool all = false;
  std::string out = pc98::to_utf8(sjis, &all);
  if (ok) *ok = all;
  if (all) return out;
  if (ok) *ok = true;
  out.clear();
  for (size_t i = 0; i < sjis.size();) {
    size_t n = pc98::is_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    bool one = false;
    std::string u = pc98::to_utf8(sjis.substr(i, n), &one);
    if (!one) {
      if (ok) *ok = false;
      out += "\xEF\xBF\xBD";  // U+FFFD
      n = 1;
    } else {
      out += u;
    }
    i += n;
  }
  return out;
}

int id_number(std::string_view digits) {
  if (!all_digits(digits) || digits[0] == '0' || digits.size() > 9) return 0;
  long id = std::stol(std::string(digits));
  return id <= kMaxId ? static_cast<int>(id) : 0;
}

std::string show(std::string_view sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    size_t n = pc98::is_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    bool ok = false;
    std::string u = pc98::to_utf8(sjis.substr(i, n), &ok);
    if (ok && !(n == 1 && static_cast<unsigned char>(sjis[i]) < 0x20)) {
      out += u;
    } else {
      out += "\\x" + hex(static_cast<unsigned char>(sjis[i])).substr(2);
      n = 1;
    }
    i += n;
  }
  return out;
}

ReadResult read_dat(std::string_view bytes) {
  ReadResult r;
  std::vector<Line> lines = split_lines(bytes, r.faults);
  // One conversion of the whole file tells whether any line holds an unassigned code.
  bool converts = false;
  pc98::to_utf8(bytes, &converts);
  for (const Line& l : lines) check_line(l, converts, r.faults, r.notes);
  for (int i = 0; i < 2 && i < static_cast<int>(lines.size()); ++i) r.data.title[i] = lines[i].text;

  if (lines.size() < static_cast<size_t>(HEADER_LINES)) {
    r.faults.push_back(
        {static_cast<int>(lines.size()) + 1,
         pc98::say("the file ends inside the header, which has %s lines", HEADER_LINES)});
  }
  int header_end = HeaderReader(lines, r).read();
  r.header_ok = header_end > 0;
  // After a header that ends on the wrong line, the records are read where they begin, so that
  // one fault is reported once.
  size_t first = r.header_ok ? static_cast<size_t>(header_end) : static_cast<size_t>(HEADER_LINES);
  if (r.header_ok && first <= lines.size()) ItemChecker(lines, first, r).run();
  std::stable_sort(r.faults.begin(), r.faults.end(),
                   [](const Fault& a, const Fault& b) { return a.line < b.line; });
  std::stable_sort(r.notes.begin(), r.notes.end(),
                   [](const Fault& a, const Fault& b) { return a.line < b.line; });
  return r;
}

}  // namespace dat
