// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the question engine's tests: an application object on a small chronology in a
// fresh directory, the question phase run on a fake host with a fixed clock, a learner who
// answers at each wait, and snapshots of what is shown at chosen waits.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/np_main.h"
#include "data/koyomi_test.h"
#include "pc98/video.h"
#include "question/np_panel.h"

namespace drill {

// Ten items of the fixture: a three-digit year at 1, 3 and 6; item i has level i % 3 and era
// i % 3 (eras J0 J1 J2); its event is Ei, its question Qi, its answer Ai, its words Wia..Wid.
inline const char* const kYears[] = {"1922", "645", "1192", "710",  "1543",
                                     "1600", "794", "1338", "1868", "1274"};
constexpr int kItems = 10;

inline std::string event(int i) { return "E" + std::to_string(i); }

inline std::string format_name(int format) {
  static const char* const names[] = {"YearEntry", "EventChoice", "WordGroup"};
  return format >= 0 && format < 3 ? names[format] : "Format" + std::to_string(format);
}

inline int row_top(int i) { return NenpyouPanel::ROW_TOP + NenpyouPanel::ROW_PITCH * i; }

// What was shown at one wait.
struct Shot {
  std::vector<uint8_t> page;  // palette indices of the question page
  std::array<std::array<uint8_t, 3>, 16> palette{};
  std::vector<uint8_t> frame;  // RGB as composed: page through the palette, text screen over it
  std::string text;            // the text screen, UTF-8
  int ques_no = -1;
  int16_t sel_order[SEL_ORDER_MAX] = {};
  size_t trace_at = 0;  // trace lines written before the wait
  bool taken = false;

  int at(int x, int y) const { return page[static_cast<size_t>(y) * pc98::SCREEN_W + x]; }
  std::array<uint8_t, 3> rgb(int x, int y) const {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * pc98::SCREEN_W + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Pixels of each colour in the rectangle, inclusive.
  std::map<int, int> colours(int x0, int y0, int x1, int y1) const {
    std::map<int, int> out;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++out[at(x, y)];
    return out;
  }
  bool has(int colour, int x0, int y0, int x1, int y1) const {
    return colours(x0, y0, x1, y1).count(colour) > 0;
  }
  // The character in column 46 of text row r, where the answer rows have their tags.
  char tag(int r) const {
    std::string line = row(r);
    return line.size() > 45 ? line[45] : ' ';
  }
  // Text row r (from 1), trailing blanks dropped.
  std::string row(int r) const { return test_support::line_of(text, r); }
};

// The pointer cell's inside (the glyphs of the marks and the fill) of row i.
struct Mark {
  int fill;
  std::map<int, int> ink;
};

class Drill : public kt::Machine {
 public:
  void SetUp() override {
    kt::Machine::SetUp();
    std::vector<kt::Item> its;
    for (int i = 0; i < kItems; ++i) {
      kt::Item it = kt::item(i, i % 3, i % 3);
      it.year = kYears[i];
      its.push_back(it);
    }
    write_data(its);
    host.feed = [this] { feed(); };
  }
  void TearDown() override {
    host.feed = nullptr;
    kt::Machine::TearDown();
  }

  void write_data(const std::vector<kt::Item>& its) {
    kt::write_file("jnenpyo.dat", kt::data_file(its, 3, 3));
  }

  // The application as start-up leaves it, on the first n items, in exam mode with every level,
  // keys only and sound off, the question page yet to be drawn in format.
  void begin(int format, int n) {
    m->m_def();
    m->item_count = static_cast<int16_t>(n);
    std::strcpy(m->ar_name, "arabc.rec");
    std::strcpy(m->br_name, "brabc.rec");
    std::strcpy(m->cr_name, "crabc.rec");
    for (const char* f : {"arabc.rec", "brabc.rec", "crabc.rec"}) kt::write_file(f, zero_counts(n));
    ASSERT_EQ(m->dc_nenpyou(), 0);
    m->item_count = static_cast<int16_t>(n);  // the file's first n items
    m->da_set_code();
    m->siken_mode = 1;
    m->mitudo_range = 2;
    m->mouse_on = 0;
    m->sound_on = 0;
    m->ques_format = m->ques_form = m->rec_format = static_cast<int16_t>(format);
    m->rf_load();
    m->panel_format = -1;  // drawn by the question loop
  }
  static std::string zero_counts(int n) {
    return kt::crlf(std::vector<std::string>(static_cast<size_t>(n), "0 0"));
  }

  // One question phase, as the main loop runs it (ques_abort is left as the phase ends it).
  // False when it did not end by itself: the learner ran out of steps.
  bool phase() {
    m->walk.getarr(m->order_mode, m->items());
    try {
      m->cn_quesloop();
    } catch (const pc98::QuitRequested&) {
      return false;
    }
    return !starved && steps.empty();
  }

  // ---- the learner: one step at each wait for input

  Drill& step(std::function<void()> f) {
    steps.push_back(std::move(f));
    return *this;
  }
  Drill& keys(std::vector<uint8_t> codes) {
    return step([codes] {
      for (uint8_t c : codes) pc98::input().key(c, 0);
    });
  }
  Drill& esc() { return keys({pc98::K_ESC}); }
  // The calendar clock moved on, as a learner takes time.
  Drill& later(int ms) {
    return step([this, ms] { host.now += static_cast<uint64_t>(ms); });
  }
  // A year typed on the ten-key pad, then Return.
  static std::vector<uint8_t> pad(const std::string& digits, bool enter = true) {
    static const uint8_t kp[10] = {pc98::K_KP0, pc98::K_KP1, pc98::K_KP2, pc98::K_KP3, pc98::K_KP4,
                                   pc98::K_KP5, pc98::K_KP6, pc98::K_KP7, pc98::K_KP8, pc98::K_KP9};
    std::vector<uint8_t> out;
    for (char c : digits) out.push_back(kp[c - '0']);
    if (enter) out.push_back(pc98::K_RETURN);
    return out;
  }
  // The cursor to row r from wherever it stands, then the key that chooses.
  static std::vector<uint8_t> to_row(int r, uint8_t choose = pc98::K_RETURN) {
    std::vector<uint8_t> out(SET_MAX, pc98::K_UP);
    for (int i = 0; i < r; ++i) out.push_back(pc98::K_DOWN);
    out.push_back(choose);
    return out;
  }
  // The row that answers the question being asked (a choice format), or one that does not.
  int right_row() const {
    int want = m->ques_form == 1 ? m->ques_no : CHOICE_MAX - 1;
    for (int r = 0; r < rows(); ++r)
      if (m->sel_order[r] == want) return r;
    return -1;
  }
  int wrong_row() const {
    int right = right_row();
    return right == 0 ? 1 : 0;
  }
  int rows() const { return m->ques_form == 1 ? m->ques.count() : CHOICE_MAX; }
  Drill& right() {
    return step([this] {
      std::vector<uint8_t> k =
          m->ques_form == 0 ? pad(m->ques.q_year[m->ques_no]) : to_row(right_row());
      for (uint8_t c : k) pc98::input().key(c, 0);
    });
  }
  Drill& wrong() {
    return step([this] {
      std::vector<uint8_t> k = m->ques_form == 0 ? pad("0") : to_row(wrong_row());
      for (uint8_t c : k) pc98::input().key(c, 0);
    });
  }
  Drill& rights(int count) {
    for (int i = 0; i < count; ++i) right();
    return *this;
  }
  // What is shown now, before the step that follows answers.
  Drill& snap(Shot& s) {
    return step([this, &s] { s = shot(); });
  }
  // The question being asked and the colour of its pointer cell, without answering.
  Drill& note(std::vector<std::pair<int, int>>& into) {
    return step([this, &into] {
      int q = m->ques_no;
      into.push_back({q, pc98::video::page_pixels(1)[(row_top(q) + 20) * pc98::SCREEN_W + 21]});
    });
  }

  Shot shot() const {
    Shot s;
    const uint8_t* p = pc98::video::page_pixels(1);
    s.page.assign(p, p + pc98::SCREEN_W * pc98::SCREEN_H);
    uint8_t pal[16][3];
    pc98::video::palette_rgb(pal);
    for (int i = 0; i < 16; ++i) s.palette[i] = {pal[i][0], pal[i][1], pal[i][2]};
    s.frame.resize(static_cast<size_t>(pc98::SCREEN_W) * pc98::SCREEN_H * 3);
    pc98::compose(s.frame.data(), true);
    s.text = pc98::screen_text();
    s.ques_no = m->ques_no;
    std::memcpy(s.sel_order, m->sel_order, sizeof s.sel_order);
    s.trace_at = host.traced.size();
    s.taken = true;
    return s;
  }

  static Mark mark(const Shot& s, int i) {
    Mark out;
    out.fill = s.at(21, row_top(i) + 20);
    out.ink = s.colours(12, row_top(i) + 2, 21, row_top(i) + 21);
    out.ink.erase(out.fill);
    return out;
  }

  // Trace lines from..to (end when to is 0) that start with prefix.
  std::vector<std::string> traced(const std::string& prefix, size_t from = 0, size_t to = 0) const {
    std::vector<std::string> out;
    if (to == 0 || to > host.traced.size()) to = host.traced.size();
    for (size_t i = from; i < to; ++i)
      if (host.traced[i].rfind(prefix, 0) == 0) out.push_back(host.traced[i]);
    return out;
  }
  size_t count(const std::string& line, size_t from = 0, size_t to = 0) const {
    size_t n = 0;
    for (const auto& l : traced(line, from, to)) n += l == line;
    return n;
  }

  std::vector<int> first_ok() const {
    return std::vector<int>(m->first_ok, m->first_ok + m->ques.count());
  }
  std::vector<int> seen() const {
    std::vector<int> out;
    for (int q = 0; q < m->ques.count(); ++q) out.push_back(m->walk.seen[m->ques.q_item[q]]);
    return out;
  }

  std::unique_ptr<Main> m = std::make_unique<Main>();
  std::deque<std::function<void()>> steps;
  bool starved = false;

 private:
  void feed() {
    if (steps.empty()) {
      starved = true;
      pc98::request_quit();
      return;
    }
    auto f = std::move(steps.front());
    steps.pop_front();
    f();
  }
};

// Palette levels as the composed frame shows them.
inline std::array<uint8_t, 3> level_rgb(int r, int g, int b) {
  return {static_cast<uint8_t>(r * 17), static_cast<uint8_t>(g * 17), static_cast<uint8_t>(b * 17)};
}

}  // namespace drill
