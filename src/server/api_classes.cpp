// SPDX-License-Identifier: GPL-2.0-or-later
// A teacher's classes: join codes, students, conflict copies and the class chronology.
#include "server/api_internal.h"
#include "server/clock.h"
#include "server/crypto.h"
#include "server/learner_files.h"

namespace server::api {

namespace {

// Answers a teacher's requests about classes, their students, conflict copies and chronologies.
// Each handler first calls active_teacher, directly or through target, and then narrows the path
// to rows that belong to that teacher; later queries use the ids found this way. A helper that
// fails returns nullopt, and where it has a refuse parameter it leaves the answer to send there.
// The helpers read path segments by position: 1 is the class code, 3 the student's number and 5
// the conflict id, so they fit only routes of that shape.
constexpr int kCodeTries = 20;  // fresh codes to try when one is taken

Response no_class() { return error_response(404, "no_class", "そのクラスはありません。"); }
Response no_student() {
  return error_response(404, "no_student", "その出席番号の生徒はいません。");
}

// The class of the path's code, when it is this teacher's.
std::optional<int64_t> own_class(Db& db, const Ctx& c, const Teacher& t) {
  // With teacher_id in the query, another teacher's class looks the same as one that does not
  // exist.
  Rows r = db.query("SELECT id FROM classes WHERE code = ? AND teacher_id = ?",
                    {normal_code(c.parts[1]), t.id});
  if (r.empty()) return std::nullopt;
  return r[0].i(0);
}

std::optional<int64_t> student_of(Db& db, int64_t class_id, const std::string& number) {
  // Wrapped in JSON so that the path's number follows the same rules as one in a body: "007" finds
  // student 7, while "0", "1000" and "x" find nobody.
  json j = {{"n", number}};
  int64_t n = number_field(j, "n");
  if (n == 0) return std::nullopt;
  Rows r = db.query("SELECT id FROM students WHERE class_id = ? AND number = ?", {class_id, n});
  if (r.empty()) return std::nullopt;
  return r[0].i(0);
}

// Reads r by position, so its query must give id, code, name and created in that order, as
// list_classes and new_class do.
json class_json(Db& db, const Row& r, const Shipped& shipped) {
  int64_t id = r.i(0);
  int64_t students = db.query("SELECT COUNT(*) FROM students WHERE class_id = ?", {id}).at(0).i(0);
  return {{"code", r.s(1)},
          {"name", r.s(2)},
          {"created", r.i(3)},
          {"students", students},
          {"chronology", chronology_json(db, id, shipped)}};
}

// For columns where NULL means it has not happened yet, such as a copy never restored.
json time_or_null(const Row& r, size_t col) { return r.null(col) ? json(nullptr) : json(r.i(col)); }

// The class and student of the path, both this teacher's: else the refusal.
struct Target {
  int64_t class_id = 0, student_id = 0;
};
// Checks the teacher, then the class, then the student, and stops at the first failure. refuse is
// meaningful only when the result is empty. The student is looked up inside the class already
// proved to be this teacher's, so the ids need no further check.
std::optional<Target> target(Db& db, const Ctx& c, Response& refuse) {
  auto t = active_teacher(db, c, refuse);
  if (!t) return std::nullopt;
  auto cls = own_class(db, c, *t);
  if (!cls) {
    refuse = no_class();
    return std::nullopt;
  }
  auto st = student_of(db, *cls, c.parts[3]);
  if (!st) {
    refuse = no_student();
    return std::nullopt;
  }
  return Target{*cls, *st};
}

}  // namespace

Outcome list_classes(Db& db, const Ctx& c) {
  Response refuse;
  auto t = active_teacher(db, c, refuse);
  if (!t) return refuse;
  // Starts as an array so that a teacher without classes gets [] and not null.
  json classes = json::array();
  for (const Row& r : db.query(
           "SELECT id, code, name, created FROM classes WHERE teacher_id = ? ORDER BY id", {t->id}))
    classes.push_back(class_json(db, r, c.config.shipped));
  return json_response(200, {{"classes", classes}});
}

Outcome new_class(Db& db, const Ctx& c) {
  Response refuse;
  auto t = active_teacher(db, c, refuse);
  if (!t) return refuse;
  auto j = body_object(c, refuse);
  if (!j) return refuse;
  std::string name = text_field(*j, "name");
  if (!fair_name(name)) return bad_request("クラスの名前は 1〜40 文字で入れてください。");
  // The insert itself tests whether the code is free: a taken code returns no row and the loop
  // draws another. A lookup beforehand would leave a gap between test and insert.
  for (int k = 0; k < kCodeTries; ++k) {
    Rows r = db.query(
        "INSERT INTO classes (code, teacher_id, name, created) VALUES (?, ?, ?, ?) ON CONFLICT (code) DO NOTHING "
        "RETURNING id, code, name, created",
        {crypto::new_join_code(), t->id, name, now_ms()});
    if (!r.empty()) return json_response(201, class_json(db, r[0], c.config.shipped));
  }
  return error_response(503, "unavailable",
                        "クラスコードを作れませんでした。もう一度試してください。");
}

Outcome list_students(Db& db, const Ctx& c) {
  Response refuse;
  auto t = active_teacher(db, c, refuse);
  if (!t) return refuse;
  auto cls = own_class(db, c, *t);
  if (!cls) return no_class();
  json students = json::array();
  // Subselects keep the counts independent: joining 3 files and 2 conflicts to one student would
  // give 6 rows and wrong totals. The newest accepted version is NULL for a student who has sent
  // nothing, and only conflicts not yet restored are counted.
  for (
      const Row& r : db.query(
          "SELECT s.number, s.name, s.joined, (SELECT MAX(v.accepted) FROM file_versions v WHERE v.student_id = s.id), "
          "(SELECT COUNT(*) FROM files f WHERE f.student_id = s.id), "
          "(SELECT COUNT(*) FROM conflicts k WHERE k.student_id = s.id AND k.restored IS NULL) "
          "FROM students s WHERE s.class_id = ? ORDER BY s.number",
          {*cls}))
    students.push_back({{"number", r.i(0)},
                        {"name", r.s(1)},
                        {"joined", r.i(2)},
                        {"last_active", time_or_null(r, 3)},
                        {"files", r.i(4)},
                        {"conflicts", r.i(5)}});
  return json_response(200, {{"students", students}});
}

Outcome reset_student(Db& db, const Ctx& c) {
  Response refuse;
  auto tg = target(db, c, refuse);
  if (!tg) return refuse;
  // The plain password lives in memory until the answer is sent; the students table gets only its
  // hash.
  auto password = std::make_shared<std::string>(crypto::new_one_time_password());
  auto hash = std::make_shared<std::string>();
  Outcome out;
  out.work = [password, hash] { *hash = crypto::hash_password(*password); };
  int64_t id = tg->student_id;
  out.then = [password, hash, id](Db& db2) -> Outcome {
    db2.query("UPDATE students SET password_hash = ?, must_change = 1 WHERE id = ?", {*hash, id});
    // Sessions opened with the old password end here. The kind test is needed because account_id
    // holds ids of both students and teachers, and the same number can occur in each.
    db2.query("DELETE FROM sessions WHERE kind = 'student' AND account_id = ?", {id});
    return json_response(200, {{"password", *password}});
  };
  return out;
}

Outcome delete_student(Db& db, const Ctx& c) {
  Response refuse;
  auto tg = target(db, c, refuse);
  if (!tg) return refuse;
  int64_t id = tg->student_id;
  // Rows that carry the student's id go first and the student last, so nothing is left pointing at
  // a missing student. Afterwards the number is free again in the class, and join accepts it.
  db.query("DELETE FROM sessions WHERE kind = 'student' AND account_id = ?", {id});
  db.query("DELETE FROM files WHERE student_id = ?", {id});
  db.query("DELETE FROM file_versions WHERE student_id = ?", {id});
  db.query("DELETE FROM conflicts WHERE student_id = ?", {id});
  db.query("DELETE FROM students WHERE id = ?", {id});
  return no_content();
}

Outcome list_conflicts(Db& db, const Ctx& c) {
  Response refuse;
  auto tg = target(db, c, refuse);
  if (!tg) return refuse;
  json list = json::array();
  // Newest first. Restored copies stay in the list with their time; the bytes are not selected, as
  // the list needs only the size.
  for (
      const Row& r : db.query(
          "SELECT id, name, size, stored, restored FROM conflicts WHERE student_id = ? ORDER BY id DESC",
          {tg->student_id}))
    list.push_back({{"id", r.i(0)},
                    {"name", r.s(1)},
                    {"size", r.i(2)},
                    {"stored", r.i(3)},
                    {"restored", time_or_null(r, 4)}});
  return json_response(200, {{"conflicts", list}});
}

namespace {

std::optional<Row> conflict_row(Db& db, const Ctx& c, const Target& tg) {
  const std::string& id = c.parts[5];
  // Makes std::stoll below unable to throw: it gets at least one character, digits only, and at
  // most 18 of them, and 18 nines still fit in 64 bits.
  if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // The student's id is part of the query, so the id of a copy held for another student finds
  // nothing.
  Rows r = db.query("SELECT id, name, bytes FROM conflicts WHERE id = ? AND student_id = ?",
                    {static_cast<int64_t>(std::stoll(id)), tg.student_id});
  if (r.empty()) return std::nullopt;
  return r[0];
}

}  // namespace

Outcome get_conflict(Db& db, const Ctx& c) {
  Response refuse;
  auto tg = target(db, c, refuse);
  if (!tg) return refuse;
  auto row = conflict_row(db, c, *tg);
  if (!row) return error_response(404, "not_found", "その預かりコピーはありません。");
  Response r;
  r.content_type = "application/octet-stream";
  r.body = row->s(2);
  return r;
}

Outcome restore_conflict(Db& db, const Ctx& c) {
  Response refuse;
  auto tg = target(db, c, refuse);
  if (!tg) return refuse;
  auto row = conflict_row(db, c, *tg);
  if (!row) return error_response(404, "not_found", "その預かりコピーはありません。");
  std::string name = row->s(1), bytes = row->s(2);
  // The copy goes in through store_version like any new content. The current version is read here
  // and not taken from the request, so a restore does not depend on what the teacher's page last
  // saw.
  int64_t version = store_version(db, tg->student_id, tg->class_id, name, bytes,
                                  current_version(db, tg->student_id, name));
  // The copy itself is kept and only marked, which takes it out of the open count in
  // list_students. Restoring it again stores another version and replaces the time.
  db.query("UPDATE conflicts SET restored = ? WHERE id = ?", {now_ms(), row->i(0)});
  // version goes out as text, while size is a number.
  return json_response(
      200, {{"name", name}, {"version", std::to_string(version)}, {"size", bytes.size()}});
}

Outcome get_chronology(Db& db, const Ctx& c) {
  Response refuse;
  auto t = active_teacher(db, c, refuse);
  if (!t) return refuse;
  auto cls = own_class(db, c, *t);
  if (!cls) return no_class();
  ClassChronology chrono = class_chronology(db, *cls, c.config.shipped);
  Response r;
  r.content_type = "application/octet-stream";
  // Must come before the move below, which leaves chrono.bytes without its content. The quotes are
  // part of an HTTP ETag.
  r.headers.emplace_back("ETag", "\"" + chronology_version(chrono.bytes) + "\"");
  r.body = std::move(chrono.bytes);
  return r;
}

Outcome put_chronology(Db& db, const Ctx& c) {
  Response refuse;
  auto t = active_teacher(db, c, refuse);
  if (!t) return refuse;
  auto cls = own_class(db, c, *t);
  if (!cls) return no_class();
  // Checked before anything is written, so a refused upload leaves the class with the chronology
  // it had.
  ChronologyCheck check = check_chronology(c.req->body);
  if (!check.ok) {
    json faults = json::array();
    for (const auto& f : check.faults) faults.push_back({{"line", f.line}, {"message", f.message}});
    return json_response(
        400, {{"error", "invalid_chronology"}, {"message", check.message}, {"faults", faults}});
  }
  // Both columns change together: class_chronology decides by the bytes and student_session by the
  // item count, so setting one alone would make them disagree about the class.
  db.query("UPDATE classes SET chronology = ?, chronology_items = ? WHERE id = ?",
           {Blob{c.req->body}, static_cast<int64_t>(check.items), *cls});
  return json_response(200, {{"chronology", chronology_json(db, *cls, c.config.shipped)}});
}

Outcome delete_chronology(Db& db, const Ctx& c) {
  Response refuse;
  auto t = active_teacher(db, c, refuse);
  if (!t) return refuse;
  auto cls = own_class(db, c, *t);
  if (!cls) return no_class();
  // NULL in both columns puts the class back on the shipped chronology. If the upload had 120
  // items and the shipped one has 100, its students are measured against 100 from their next
  // request. Deleting twice gives the same answer.
  db.query("UPDATE classes SET chronology = NULL, chronology_items = NULL WHERE id = ?", {*cls});
  return json_response(200, {{"chronology", chronology_json(db, *cls, c.config.shipped)}});
}

}  // namespace server::api
