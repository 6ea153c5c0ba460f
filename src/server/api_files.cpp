// SPDX-License-Identifier: GPL-2.0-or-later
// The learner's own files: listing, reading, replacing by version, and the conflict copies.
#include "server/api_internal.h"
#include "server/clock.h"
#include "server/file_hook.h"
#include "server/learner_files.h"

namespace server::api {

namespace {

// Serves the files of the student whose session the request carries. The class chronology can be
// read here but not written, and its version is a hash of its bytes; a learner's other files take
// the id of their file_versions row as version. The files table points at the current row, so a
// write adds a row and moves that pointer. put_file moves it only when the request's condition
// fits the current version, while put_conflict stores bytes apart and leaves the pointer alone.
Response file_not_found() { return error_response(404, "not_found", "そのファイルはありません。"); }

Response bytes_response(std::string bytes, const std::string& version) {
  Response r;
  r.content_type = "application/octet-stream";
  r.body = std::move(bytes);
  r.headers.emplace_back("ETag", "\"" + version + "\"");
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

// The version an If-Match names: "17" (quotes optional, a weak W/ prefix ignored).
std::string unquoted(std::string v) {
  if (v.rfind("W/", 0) == 0) v = v.substr(2);
  // W/"17" has become "17" by now and leaves as 17. The size test keeps a lone quote from counting
  // as both the opening and the closing mark.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

// A name the learner may write, and its bytes checked: else the refusal.
std::optional<Response> refuse_file(const Ctx& c, int items, FileName& kind) {
  // kind is filled in before any refusal. The path must have a second segment, as parts[1] is read
  // unchecked.
  kind = classify(c.parts[1]);
  if (kind.kind == FileKind::none) return file_not_found();
  if (kind.kind == FileKind::chronology)
    return error_response(403, "read_only", "年表はクラスのもので、書き換えられません。");
  // The check made before the job holds only for the item count it was made with. If it was made
  // for 300 items and the class chronology now has 301, the body is checked again here.
  std::string why = items == c.checked_items ? c.checked : check_file(kind, c.req->body, items);
  if (!why.empty()) return error_response(400, "invalid_file", why);
  return std::nullopt;
}

struct Current {
  int64_t version = 0;
  std::string bytes;
};

// Nothing when the student has no file of that name; otherwise the row that files points at, with
// its bytes.
std::optional<Current> current_file(Db& db, int64_t student, const std::string& name) {
  Rows r = db.query(
      "SELECT f.version_id, v.bytes FROM files f JOIN file_versions v ON v.id = f.version_id "
      "WHERE f.student_id = ? AND f.name = ?",
      {student, name});
  if (r.empty()) return std::nullopt;
  return Current{r[0].i(0), r[0].s(1)};
}

// The version goes out as text, the same form that the ETag carries inside its quotes and that
// If-Match is compared with.
json file_json(const std::string& name, int64_t version, size_t size) {
  return {{"name", name}, {"version", std::to_string(version)}, {"size", size}};
}

}  // namespace

std::optional<int64_t> current_version(Db& db, int64_t student_id, const std::string& name) {
  Rows r = db.query("SELECT version_id FROM files WHERE student_id = ? AND name = ?",
                    {student_id, name});
  if (r.empty()) return std::nullopt;
  return r[0].i(0);
}

// Makes the new version current whatever the current one is, so the caller has to compare versions
// first, as put_file does.
int64_t store_version(Db& db, int64_t student_id, int64_t class_id, const std::string& name,
                      const std::string& bytes, std::optional<int64_t> before,
                      const report::Record* counts) {
  int64_t now = now_ms();
  // The version row comes first because the files row needs its id.
  int64_t version =
      db.query(
            "INSERT INTO file_versions (student_id, name, bytes, size, accepted) VALUES (?, ?, ?, ?, ?) RETURNING id",
            {student_id, name, Blob{bytes}, static_cast<int64_t>(bytes.size()), now})
          .at(0)
          .i(0);
  // A first save inserts the pointer; a later one hits the conflict on student and name and only
  // moves it, so a student has one current version per name.
  db.query(
      "INSERT INTO files (student_id, name, version_id) VALUES (?, ?, ?) "
      "ON CONFLICT (student_id, name) DO UPDATE SET version_id = excluded.version_id",
      {student_id, name, version});
  // The bytes replaced, read by the version's key: the check of the new file did not need them.
  std::string previous;
  if (before)
    previous = db.query("SELECT bytes FROM file_versions WHERE id = ?", {*before}).at(0).s(0);
  // The record points at the local previous and at the caller's bytes, so it is good only during
  // the call below. A null for the replaced bytes marks a new file, which an empty previous
  // version is not.
  AcceptedFile accepted{
      student_id, class_id, name, version, now, &bytes, before ? &previous : nullptr, counts};
  on_file_accepted(db, accepted);
  return version;
}

Outcome list_files(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  json files = json::array();
  ClassChronology chrono = class_chronology(db, s->class_id, c.config.shipped);
  // The chronology belongs to the class and has no row in files for this listing, so it is added
  // by hand, ahead of the learner's own files.
  files.push_back({{"name", kDataFileName},
                   {"version", chronology_version(chrono.bytes)},
                   {"size", chrono.bytes.size()}});
  // The size comes from its own column, so listing does not load the bytes of the files.
  for (
      const Row& r : db.query(
          "SELECT f.name, f.version_id, v.size FROM files f JOIN file_versions v ON v.id = f.version_id "
          "WHERE f.student_id = ? ORDER BY f.name",
          {s->id}))
    files.push_back(file_json(r.s(0), r.i(1), static_cast<size_t>(r.i(2))));
  return json_response(200, {{"files", files}});
}

Outcome get_file(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  const std::string& name = c.parts[1];
  FileName kind = classify(name);
  std::string bytes, version;
  if (kind.kind == FileKind::none) return file_not_found();
  if (kind.kind == FileKind::chronology) {
    bytes = class_chronology(db, s->class_id, c.config.shipped).bytes;
    version = chronology_version(bytes);
  } else {
    auto cur = current_file(db, s->id, name);
    if (!cur) return file_not_found();
    bytes = std::move(cur->bytes);
    version = std::to_string(cur->version);
  }
  // One tag is compared as a whole: a list of tags or * equals no version and gets the full file.
  // For the chronology the match is on its hash, so uploading identical bytes again still gives
  // 304.
  if (c.req->has_header("if-none-match") && unquoted(c.req->header("if-none-match")) == version) {
    Response r;
    r.status = 304;
    r.headers.emplace_back("ETag", "\"" + version + "\"");
    return r;
  }
  return bytes_response(std::move(bytes), version);
}

Outcome put_file(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  const std::string& name = c.parts[1];
  FileName kind;
  if (auto refused = refuse_file(c, s->items, kind)) return *refused;
  bool if_match = c.req->has_header("if-match");
  bool if_none = c.req->has_header("if-none-match");
  // A write must say what it replaces. Without this, a device holding an old copy could overwrite
  // a newer save unnoticed.
  if (!if_match && !if_none)
    return error_response(428, "precondition_required",
                          "どの版を書き換えるのかが送られていません。");
  // Only the version: the bytes it replaces are not needed to check the file or to keep it.
  std::optional<int64_t> cur = current_version(db, s->id, name);
  // With version 17 current, If-Match "17" fits and "16" does not; with no file, no If-Match fits.
  // If-None-Match fits only as * and only while there is no file. When both headers are sent,
  // If-Match alone decides.
  bool fits = if_match ? cur && unquoted(c.req->header("if-match")) == std::to_string(*cur)
                       : !cur && c.req->header("if-none-match") == "*";
  if (!fits) {
    // The answer names the current version, or null with no ETag when If-Match was sent for a file
    // that does not exist.
    Response r = json_response(
        412, {{"error", "version_mismatch"},
              {"message",
               "ほかの端末で先に保存された記録があります。サーバーの記録がそのまま残ります。"},
              {"version", cur ? json(std::to_string(*cur)) : json(nullptr)}});
    if (cur) r.headers.emplace_back("ETag", "\"" + std::to_string(*cur) + "\"");
    return r;
  }
  // Counts taken before the job are passed on under the same condition as the early check in
  // refuse_file: the item count must still be the student's.
  const report::Record* counts = s->items == c.checked_items ? c.counts.get() : nullptr;
  int64_t version = store_version(db, s->id, s->class_id, name, c.req->body, cur, counts);
  Response r = json_response(cur ? 200 : 201, file_json(name, version, c.req->body.size()));
  r.headers.emplace_back("ETag", "\"" + std::to_string(version) + "\"");
  return r;
}

Outcome put_conflict(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  const std::string& name = c.parts[1];
  FileName kind;
  if (auto refused = refuse_file(c, s->items, kind)) return *refused;
  // No version is compared here, so the copy is kept whichever version is current, once the name
  // and bytes pass refuse_file.
  int64_t id =
      db.query(
            "INSERT INTO conflicts (student_id, name, bytes, size, stored) VALUES (?, ?, ?, ?, ?) RETURNING id",
            {s->id, name, Blob{c.req->body}, static_cast<int64_t>(c.req->body.size()), now_ms()})
          .at(0)
          .i(0);
  return json_response(201, {{"id", id}});
}

}  // namespace server::api
