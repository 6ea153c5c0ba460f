// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/report_history.h"

#include <algorithm>
#include <map>
#include <string>

#include "server/learner_files.h"

namespace server {

namespace {

// Rows of one INSERT: a save changes some ten items, a first save or a cleared record all.
constexpr size_t kRowsPerInsert = 64;
constexpr size_t kColumns = 10;

size_t lines_of(const std::string& bytes) {
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// One statement per count of rows, so the prepared ones stay few.
std::string insert_changes(size_t rows) {
  std::string sql =
      "INSERT INTO result_changes (student_id, record_key, format, version_id, at, pos, "
      "asked_before, streak_before, asked_after, streak_after) VALUES ";
  for (size_t r = 0; r < rows; ++r)
    sql += r ? ", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  return sql;
}

}  // namespace

void keep_history(Db& db, const AcceptedFile& file) {
  FileName kind = classify(file.name);
  if (kind.kind != FileKind::result || !file.bytes) return;
  // The server took the file for one of the class chronology's item count.
  size_t items = lines_of(*file.bytes);
  report::Record read;
  const report::Record* after = file.counts;
  if (!after || after->size() != items) after = &(read = report::read_result(*file.bytes, items));
  report::Record before =
      file.previous ? report::read_result(*file.previous, items) : report::Record(items);
  store_changes(
      db, file.student_id, kind.key,
      report::changes_between(file.accepted, kind.format, file.version, before, *after, {}));
}

void store_changes(Db& db, int64_t student_id, const std::string& record_key,
                   const std::vector<report::Change>& changes) {
  std::vector<Value> params;
  for (size_t first = 0; first < changes.size(); first += kRowsPerInsert) {
    size_t rows = std::min(kRowsPerInsert, changes.size() - first);
    params.clear();
    params.reserve(rows * kColumns);
    for (size_t i = first; i < first + rows; ++i) {
      const report::Change& c = changes[i];
      params.insert(params.end(),
                    {student_id, record_key, static_cast<int64_t>(c.format), c.version, c.at,
                     static_cast<int64_t>(c.pos), static_cast<int64_t>(c.before.asked),
                     static_cast<int64_t>(c.before.streak), static_cast<int64_t>(c.after.asked),
                     static_cast<int64_t>(c.after.streak)});
    }
    db.query(insert_changes(rows), params);
  }
}

std::vector<report::Learner> class_learners(Db& db, int64_t class_id, size_t items,
                                            int64_t only_student) {
  std::vector<report::Learner> out;
  std::map<int64_t, size_t> index;  // student id -> learner
  std::string which = only_student ? " AND s.id = ?" : "";
  std::vector<Value> params = {class_id};
  if (only_student) params.push_back(only_student);
  // The last activity is the newest accepted version of any of the learner's files.
  for (const Row& r :
       db.query("SELECT s.id, s.number, s.name, "
                "(SELECT MAX(v.accepted) FROM file_versions v WHERE v.student_id = s.id) "
                "FROM students s WHERE s.class_id = ?" +
                    which + " ORDER BY s.number",
                params)) {
    report::Learner l;
    l.number = static_cast<int>(r.i(1));
    l.name = r.s(2);
    l.has_history = true;
    l.last_activity = r.null(3) ? 0 : r.i(3);
    index[r.i(0)] = out.size();
    out.push_back(std::move(l));
  }

  // Each learner's record is the key of the result file accepted last.
  struct File {
    int format;
    int64_t accepted;
    std::string bytes;
  };
  std::map<int64_t, std::map<std::string, std::vector<File>>> files;  // student -> key -> files
  std::map<int64_t, std::pair<int64_t, std::string>> latest;          // student -> accepted, key
  for (const Row& r : db.query(
           "SELECT f.student_id, f.name, v.accepted, v.bytes FROM files f "
           "JOIN file_versions v ON v.id = f.version_id JOIN students s ON s.id = f.student_id "
           "WHERE s.class_id = ?" +
               which,
           params)) {
    FileName kind = classify(r.s(1));
    if (kind.kind != FileKind::result) continue;
    int64_t student = r.i(0);
    files[student][kind.key].push_back({kind.format, r.i(2), r.s(3)});
    auto& last = latest[student];
    if (r.i(2) >= last.first) last = {r.i(2), kind.key};
  }
  for (const auto& [student, last] : latest) {
    report::Learner& l = out[index.at(student)];
    for (const File& f : files[student][last.second])
      if (f.format >= 0 && f.format < report::FORMAT_COUNT)
        l.now[f.format] = report::read_result(f.bytes, items);
  }

  for (
      const Row& r : db.query(
          "SELECT c.student_id, c.record_key, c.format, c.version_id, c.at, c.pos, c.asked_before, "
          "c.streak_before, c.asked_after, c.streak_after FROM result_changes c "
          "JOIN students s ON s.id = c.student_id WHERE s.class_id = ?" +
              which + " ORDER BY c.at, c.id",
          params)) {
    auto last = latest.find(r.i(0));
    if (last == latest.end() || last->second.second != r.s(1)) continue;
    report::Change c;
    c.format = static_cast<int>(r.i(2));
    c.version = r.i(3);
    c.at = r.i(4);
    c.pos = static_cast<int>(r.i(5));
    c.id = c.pos + 1;
    c.before = {static_cast<int>(r.i(6)), static_cast<int>(r.i(7))};
    c.after = {static_cast<int>(r.i(8)), static_cast<int>(r.i(9))};
    out[index.at(r.i(0))].history.push_back(c);
  }
  return out;
}

}  // namespace server
