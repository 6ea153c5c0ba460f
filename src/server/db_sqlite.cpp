// SPDX-License-Identifier: GPL-2.0-or-later
// SQLite in WAL mode with a full sync at each commit: an answered write is on the disk.
#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "server/db.h"

namespace server {

namespace {

// Runs the server's SQL on one SQLite handle and copies a whole database file for backups. A query
// takes its compiled statement from a cache keyed by the SQL text, binds the parameters, steps
// through the rows and resets the statement for its next use. The cached statements belong to the
// connection object and last until its destructor. The backup opens two handles of its own and
// shares nothing with that object.
constexpr int kBusyMs = 10000;  // another process (a backup) may hold the lock a while

class SqliteDb : public Db {
 public:
  explicit SqliteDb(const std::string& path) {
    // NOMUTEX leaves out SQLite's own locking of the handle, which relies on one thread using the
    // connection at a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // A failed open usually still gives a handle, which holds the message and must be closed.
      // Without memory for one, db_ is null and sqlite3_close does nothing.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DbError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyMs);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
  }
  ~SqliteDb() override {
    // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
    // ones.
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  Dialect dialect() const override { return Dialect::sqlite; }

  void exec(std::string_view sql) override {
    char* err = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      // The text is copied before sqlite3_free releases it.
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw DbError(why);
    }
  }

  Rows query(std::string_view sql, const std::vector<Value>& params) override {
    sqlite3_stmt* st = prepared(sql);
    sqlite3_reset(st);
    // A reset keeps the old bindings, so they are cleared apart; a parameter not given is then
    // NULL, not the value of an earlier call.
    sqlite3_clear_bindings(st);
    for (size_t k = 0; k < params.size(); ++k) bind(st, static_cast<int>(k + 1), params[k]);
    Rows rows;
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(st);
        throw DbError(why);
      }
      Row row;
      int n = sqlite3_column_count(st);
      for (int c = 0; c < n; ++c) row.cells.push_back(column(st, c));
      rows.push_back(std::move(row));
    }
    // Without the reset a finished statement would not be ready for new bindings.
    sqlite3_reset(st);
    return rows;
  }

 private:
  sqlite3_stmt* prepared(std::string_view sql) {
    std::string key(sql);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &st, nullptr) !=
        SQLITE_OK)
      throw DbError(std::string(sqlite3_errmsg(db_)) + ": " + key);
    cache_.emplace(std::move(key), st);
    return st;
  }

  static void bind(sqlite3_stmt* st, int at, const Value& v) {
    if (const auto* n = std::get_if<int64_t>(&v)) {
      sqlite3_bind_int64(st, at, *n);
    } else if (const auto* t = std::get_if<std::string>(&v)) {
      // SQLITE_TRANSIENT has SQLite copy the bytes: the bindings stay on the cached statement
      // after query returns, when the caller's values may be gone.
      sqlite3_bind_text(st, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    } else if (const auto* b = std::get_if<Blob>(&v)) {
      sqlite3_bind_blob(st, at, b->bytes.data(), static_cast<int>(b->bytes.size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(st, at);
    }
  }

  static Value column(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, c));
      case SQLITE_NULL: return std::monostate{};
      case SQLITE_BLOB: {
        // SQLite returns a null pointer for a blob of no bytes, which becomes an empty Blob, not a
        // null cell.
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        return Blob{std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, c)))};
      }
      // Text, and floating-point numbers too, which sqlite3_column_text converts. The length is
      // asked for after the conversion, so it counts the bytes of the text.
      default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, c)));
      }
    }
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Db> open_sqlite(const std::string& path) {
  return std::make_unique<SqliteDb>(path);
}

void sqlite_backup(const std::string& from, const std::string& to) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  // The message is built before the call, while its handle is still open. A handle not yet opened
  // is null, and closing it does nothing.
  auto fail = [&](const std::string& why) {
    sqlite3_close(src);
    sqlite3_close(dst);
    throw DbError(why);
  };
  if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    fail("cannot open " + from + ": " + sqlite3_errmsg(src));
  if (sqlite3_open(to.c_str(), &dst) != SQLITE_OK)
    fail("cannot open " + to + ": " + sqlite3_errmsg(dst));
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) fail(std::string("backup: ") + sqlite3_errmsg(dst));
  int rc;
  // A page run at a time, so that the server's writes go on between them.
  constexpr int kPagesPerStep = 256;
  // A database of 1000 pages takes four steps, 256 three times and then 232, the last giving
  // SQLITE_DONE. Busy and locked are tried again after the pause; other codes end the loop.
  while ((rc = sqlite3_backup_step(b, kPagesPerStep)) == SQLITE_OK || rc == SQLITE_BUSY ||
         rc == SQLITE_LOCKED)
    sqlite3_sleep(5);
  // Finished on failure as well, before the handles are closed; the step's own code in rc decides
  // the outcome.
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) fail(std::string("backup: ") + sqlite3_errstr(rc));
  sqlite3_close(src);
  sqlite3_close(dst);
}

}  // namespace server
