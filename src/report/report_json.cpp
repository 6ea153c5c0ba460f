// SPDX-License-Identifier: GPL-2.0-or-later
#include "report/report_json.h"

namespace report {

namespace {

using nlohmann::json;

// Builds the JSON for the whole class and for one learner out of a finished ClassReport, with the
// Chronology supplying the texts. Both builders share the helpers, so names, days, series and
// misses have the same shape in either answer. The report's rows carry positions that index the
// chronology's items and eras unchecked, so both functions need the chronology the report was made
// from. Days without a known value become null, which keeps them apart from a count of zero.
json series_json(const Series& s) {
  json out = json::array();
  for (const auto& days : s) {
    json one = json::array();
    for (const auto& v : days) one.push_back(v ? json(*v) : json(nullptr));
    out.push_back(one);
  }
  return out;
}

json item_json(const Chronology& c, int pos) {
  const Item& item = c.items[pos];
  return {{"pos", pos},
          {"id", item.id},
          {"year", item.year},
          {"event", item.event},
          {"era", c.era_of(item)}};
}

json shares_json(const Shares& s) { return {{"missed", s.missed}, {"passed", s.passed}}; }

json misses_json(const Chronology& c, const StudentRow& s) {
  json out = json::array();
  for (const Miss& m : s.misses) {
    // Only the count joins the item's fields; the time of the last miss is not written out.
    json one = item_json(c, m.pos);
    one["misses"] = m.misses;
    out.push_back(one);
  }
  return out;
}

json days_json(const ClassReport& r) {
  return {{"active", r.active_days}, {"progress", r.progress_days}};
}

json names_json() {
  // These two lists give the bare arrays elsewhere their meaning: classes[f][k] of a student
  // belongs to formats[f] and to the k-th class name.
  json formats = FORMAT_NAMES, classes = json::array();
  for (const ScoreClassLook& look : SCORE_CLASSES) classes.push_back(look.name);
  return {{"formats", formats}, {"classes", classes}};
}

json time_json(int64_t ms) { return ms ? json(ms) : json(nullptr); }

}  // namespace

json class_json(const Chronology& c, const ClassReport& r) {
  json students = json::array();
  for (const StudentRow& s : r.rows)
    students.push_back({{"number", s.number},
                        {"name", s.name},
                        {"history", s.has_history},
                        {"last_activity", time_json(s.last_activity)},
                        {"days_active", s.days_active},
                        {"sets_per_day", s.sets_per_day},
                        {"classes", s.classes},
                        {"passed_per_day", series_json(s.passed_per_day)},
                        {"misses", misses_json(c, s)}});
  json items = json::array();
  for (const ItemRow& i : r.item_rows) {
    json one = item_json(c, i.pos);
    // Puts missed and passed beside the item's own fields, each an array by format, instead of
    // nesting them.
    one.update(shares_json(i.shares));
    items.push_back(one);
  }
  json eras = json::array();
  for (const EraRow& e : r.era_rows) {
    json one = {{"era", c.eras[e.era]}, {"items", e.items}};
    one.update(shares_json(e.shares));
    eras.push_back(one);
  }
  return {{"names", names_json()},
          {"utc_offset_minutes", r.utc_offset_minutes},
          {"students_count", r.students},
          {"items_count", r.items},
          {"days", days_json(r)},
          {"students", students},
          {"items", items},
          {"eras", eras},
          {"class_passed_per_day", series_json(r.class_passed_per_day)}};
}

// s must be a row of r: the dates come from r and the values from s, and only their index ties
// them together.
json learner_json(const Chronology& c, const ClassReport& r, const StudentRow& s) {
  return {{"names", names_json()},
          {"items_count", r.items},
          {"history", s.has_history},
          {"days", days_json(r)},
          {"passed_per_day", series_json(s.passed_per_day)},
          {"misses", misses_json(c, s)}};
}

}  // namespace report
