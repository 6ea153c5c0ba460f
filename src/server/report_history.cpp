// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/report_history.h"

#include <algorithm>
#include <map>
#include <string>

#include "server/learner_files.h"

namespace server {

namespace {

// One saved file's changes, each as its item's position and counts before and after, five
// 32-bit little-endian integers: one row a save, which the report opens again.
constexpr size_t kFieldsPerChange = 5;
// Together with the five fields this makes 20 bytes a change. Stored rows depend on both numbers.
constexpr size_t kFieldBytes = 4;

// Counts newline characters, so text after the last newline is not counted as a line.
size_t lines_of(const std::string& bytes) {
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Lowest byte first, whatever the machine's own order: 258 is stored as 02 01 00 00. The cast to
// unsigned makes the shifts well defined for negative values, and -1 becomes four ff bytes.
void put_field(std::string& out, int v) {
  auto u = static_cast<uint32_t>(v);
  for (size_t b = 0; b < kFieldBytes; ++b) out += static_cast<char>((u >> (8 * b)) & 0xff);
}

// The caller makes sure that four bytes are there from at onwards. Each goes through unsigned char
// first, since a negative char would otherwise spread its sign over the higher bits.
int field_at(const std::string& in, size_t at) {
  uint32_t u = 0;
  for (size_t b = 0; b < kFieldBytes; ++b)
    u |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + b])) << (8 * b);
  return static_cast<int>(u);
}

// The order of the five values must stay the one unpack() reads. Format, version and time are left
// out because they are the same for the whole run and have columns of their own.
std::string packed(std::vector<report::Change>::const_iterator from,
                   std::vector<report::Change>::const_iterator to) {
  std::string out;
  for (auto c = from; c != to; ++c)
    for (int v : {c->pos, c->before.asked, c->before.streak, c->after.asked, c->after.streak})
      put_field(out, v);
  return out;
}

// Expects the column order of the result_saves query in read_history(): format, version, time and
// the packed bytes at 2 to 5.
void unpack(const Row& r, std::vector<report::Change>& into) {
  std::string bytes = r.s(5);
  constexpr size_t kChangeBytes = kFieldsPerChange * kFieldBytes;
  // Only whole changes are read: 45 bytes give two, and the last 5 are passed over.
  for (size_t at = 0; at + kChangeBytes <= bytes.size(); at += kChangeBytes) {
    report::Change c;
    c.format = static_cast<int>(r.i(2));
    c.version = r.i(3);
    c.at = r.i(4);
    c.pos = field_at(bytes, at);
    // Positions count from 0 and item ids from 1.
    c.id = c.pos + 1;
    c.before = {field_at(bytes, at + kFieldBytes), field_at(bytes, at + 2 * kFieldBytes)};
    c.after = {field_at(bytes, at + 3 * kFieldBytes), field_at(bytes, at + 4 * kFieldBytes)};
    into.push_back(c);
  }
}

// The history of each learner's latest record, oldest first: the rows kept one a save, after
// those a server of an older schema kept one an item.
void read_history(Db& db, const std::string& which, const std::vector<Value>& params,
                  const std::map<int64_t, std::pair<int64_t, std::string>>& latest,
                  const std::map<int64_t, size_t>& index, std::vector<report::Learner>& out) {
  // Both queries return the rows of every record a learner has had; this keeps those of the record
  // chosen in latest. A learner without a result file has no entry there, so none of their rows
  // pass.
  auto of_latest = [&](const Row& r) {
    auto last = latest.find(r.i(0));
    return last != latest.end() && last->second.second == r.s(1);
  };
  for (
      const Row& r : db.query(
          "SELECT c.student_id, c.record_key, c.format, c.version_id, c.at, c.pos, c.asked_before, "
          "c.streak_before, c.asked_after, c.streak_after FROM result_changes c "
          "JOIN students s ON s.id = c.student_id WHERE s.class_id = ?" +
              which + " ORDER BY c.at, c.id",
          params)) {
    if (!of_latest(r)) continue;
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
  // These rows are appended after the older kind, and the stable sort below relies on that order
  // for changes with equal times.
  for (const Row& r :
       db.query("SELECT c.student_id, c.record_key, c.format, c.version_id, c.at, c.changes "
                "FROM result_saves c JOIN students s ON s.id = c.student_id WHERE s.class_id = ?" +
                    which + " ORDER BY c.at, c.id",
                params))
    if (of_latest(r)) unpack(r, out[index.at(r.i(0))].history);
  // Stable: the older rows go first among changes of one moment, as they were kept first.
  for (report::Learner& l : out)
    std::stable_sort(l.history.begin(), l.history.end(),
                     [](const report::Change& a, const report::Change& b) { return a.at < b.at; });
}

}  // namespace

// Works out a save's changes by comparing the counts of the new bytes with those of the version
// before. A file that is not a result file, or comes without bytes, leaves no history.
void keep_history(Db& db, const AcceptedFile& file) {
  FileName kind = classify(file.name);
  if (kind.kind != FileKind::result || !file.bytes) return;
  // The server took the file for one of the class chronology's item count.
  size_t items = lines_of(*file.bytes);
  // Holds the counts when they have to be parsed here. after may point at it, so it must live
  // until the changes are stored.
  report::Record read;
  const report::Record* after = file.counts;
  // Counts the caller already parsed are used again only if they cover the same number of items;
  // otherwise the bytes are read here.
  if (!after || after->size() != items) after = &(read = report::read_result(*file.bytes, items));
  // A first save has no previous version and is compared with a fresh record of the same length.
  report::Record before =
      file.previous ? report::read_result(*file.previous, items) : report::Record(items);
  store_changes(
      db, file.student_id, kind.key,
      report::changes_between(file.accepted, kind.format, file.version, before, *after, {}));
}

// Writes one row for each run of neighbouring changes that share version, time and format:
// versions 7, 7, 8 make two rows. An empty list writes nothing.
void store_changes(Db& db, int64_t student_id, const std::string& record_key,
                   const std::vector<report::Change>& changes) {
  for (auto first = changes.begin(); first != changes.end();) {
    // The first change always matches itself, so last lies beyond first and the loop moves on.
    auto last = std::find_if(first, changes.end(), [&](const report::Change& c) {
      return c.version != first->version || c.at != first->at || c.format != first->format;
    });
    db.query(
        "INSERT INTO result_saves (student_id, record_key, format, version_id, at, changes) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {student_id, record_key, static_cast<int64_t>(first->format), first->version, first->at,
         Blob{packed(first, last)}});
    first = last;
  }
}

// Builds the list in three passes: the learners, then the current counts of each one's latest
// record, then the history. An only_student of 0 means the whole class.
std::vector<report::Learner> class_learners(Db& db, int64_t class_id, size_t items,
                                            int64_t only_student) {
  std::vector<report::Learner> out;
  std::map<int64_t, size_t> index;  // student id -> learner
  // The same condition ends the WHERE clause of every query here and in read_history(), so one
  // params list fits them all: the class first, then the learner if one is asked for.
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
    // MAX over no rows is NULL, so a learner who has saved nothing gets 0.
    l.last_activity = r.null(3) ? 0 : r.i(3);
    // Taken before the push_back, when the size is the place the learner is about to get. The list
    // must not be reordered afterwards, as later steps find learners by it.
    index[r.i(0)] = out.size();
    out.push_back(std::move(l));
  }

  // Each learner's record is the key of the result file accepted last.
  struct File {
    int format;
    int64_t accepted;
    std::string bytes;
  };
  // Every result file is kept until all rows are read, because only then is it known which key is
  // the latest.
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
    // With equal times the row read later wins.
    if (r.i(2) >= last.first) last = {r.i(2), kind.key};
  }
  for (const auto& [student, last] : latest) {
    report::Learner& l = out[index.at(student)];
    // A record can have one result file per format; each fills its own place in now, and a format
    // outside the array is passed over.
    for (const File& f : files[student][last.second])
      if (f.format >= 0 && f.format < report::FORMAT_COUNT)
        l.now[f.format] = report::read_result(f.bytes, items);
  }

  read_history(db, which, params, latest, index, out);
  return out;
}

}  // namespace server
