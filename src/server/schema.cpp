// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/schema.h"

#include <string>
#include <vector>

namespace server {

namespace {

struct Migration {
  int version;
  const char* sql;  // {id}: an integer key the database numbers; {blob}: bytes
};

// The accounts, their sessions and sign-in failures, and the learners' files with every version.
constexpr const char* kAccountsAndFiles = R"(
CREATE TABLE teachers (
  id {id},
  name TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  must_change INTEGER NOT NULL,
  created BIGINT NOT NULL);
CREATE TABLE classes (
  id {id},
  code TEXT NOT NULL UNIQUE,
  teacher_id BIGINT NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  created BIGINT NOT NULL,
  chronology {blob},
  chronology_items INTEGER);
CREATE INDEX classes_teacher ON classes(teacher_id);
CREATE TABLE students (
  id {id},
  class_id BIGINT NOT NULL REFERENCES classes(id),
  number INTEGER NOT NULL,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  must_change INTEGER NOT NULL,
  joined BIGINT NOT NULL,
  UNIQUE (class_id, number));
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  account_id BIGINT NOT NULL,
  created BIGINT NOT NULL,
  last_used BIGINT NOT NULL);
CREATE INDEX sessions_account ON sessions(kind, account_id);
CREATE TABLE login_failures (
  id {id},
  scope TEXT NOT NULL,
  at BIGINT NOT NULL);
CREATE INDEX login_failures_scope ON login_failures(scope, at);
CREATE TABLE file_versions (
  id {id},
  student_id BIGINT NOT NULL REFERENCES students(id),
  name TEXT NOT NULL,
  bytes {blob} NOT NULL,
  size INTEGER NOT NULL,
  accepted BIGINT NOT NULL);
CREATE INDEX file_versions_student ON file_versions(student_id, name, id);
CREATE TABLE files (
  student_id BIGINT NOT NULL REFERENCES students(id),
  name TEXT NOT NULL,
  version_id BIGINT NOT NULL REFERENCES file_versions(id),
  PRIMARY KEY (student_id, name));
CREATE TABLE conflicts (
  id {id},
  student_id BIGINT NOT NULL REFERENCES students(id),
  name TEXT NOT NULL,
  bytes {blob} NOT NULL,
  size INTEGER NOT NULL,
  stored BIGINT NOT NULL,
  restored BIGINT);
CREATE INDEX conflicts_student ON conflicts(student_id, id);
)";

// The class report: what each accepted result file changed, item by item.
constexpr const char* kResultChanges = R"(
CREATE TABLE result_changes (
  id {id},
  student_id BIGINT NOT NULL REFERENCES students(id) ON DELETE CASCADE,
  record_key TEXT NOT NULL,
  format INTEGER NOT NULL,
  version_id BIGINT NOT NULL,
  at BIGINT NOT NULL,
  pos INTEGER NOT NULL,
  asked_before INTEGER NOT NULL,
  streak_before INTEGER NOT NULL,
  asked_after INTEGER NOT NULL,
  streak_after INTEGER NOT NULL);
CREATE INDEX result_changes_student ON result_changes(student_id, at);
)";

// The class report again, one row a saved result file with all its changes: a PUT's history
// costs one row, whatever it changed.
constexpr const char* kResultSaves = R"(
CREATE TABLE result_saves (
  id {id},
  student_id BIGINT NOT NULL REFERENCES students(id) ON DELETE CASCADE,
  record_key TEXT NOT NULL,
  format INTEGER NOT NULL,
  version_id BIGINT NOT NULL,
  at BIGINT NOT NULL,
  changes {blob} NOT NULL);
CREATE INDEX result_saves_student ON result_saves(student_id, at);
)";

// Append only: a database that had a migration never runs it again. Another feature adds its
// tables as the next number.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> all = {
      {1, kAccountsAndFiles}, {2, kResultChanges}, {3, kResultSaves}};
  return all;
}

std::string for_dialect(std::string sql, Dialect d) {
  auto put = [&](const std::string& from, const std::string& to) {
    for (size_t at; (at = sql.find(from)) != std::string::npos;) sql.replace(at, from.size(), to);
  };
  bool pg = d == Dialect::postgresql;
  put("{id}", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
  put("{blob}", pg ? "BYTEA" : "BLOB");
  return sql;
}

// Any number will do, as long as nothing else of this database takes it.
constexpr const char* kPgMigrationLock = "SELECT pg_advisory_xact_lock(7410321)";

}  // namespace

int schema_version(Db& db) {
  Rows r = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  return static_cast<int>(r.at(0).i(0));
}

void migrate(Db& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
  for (const Migration& m : migrations()) {
    db.begin();
    try {
      if (db.dialect() == Dialect::postgresql) db.query(kPgMigrationLock);
      if (schema_version(db) < m.version) {
        db.exec(for_dialect(m.sql, db.dialect()));
        db.query("INSERT INTO schema_migrations (version, applied) VALUES (?, ?)",
                 {static_cast<int64_t>(m.version), static_cast<int64_t>(0)});
      }
      db.commit();
    } catch (...) {
      db.rollback();
      throw;
    }
  }
}

}  // namespace server
