// SPDX-License-Identifier: GPL-2.0-or-later
// The database under the server: SQLite embedded, or PostgreSQL shared by several server
// processes. One connection is used by one thread at a time; statements use ? for parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

// Bytes that go in and out as a binary column, not text.
struct Blob {
  std::string bytes;
};

using Value = std::variant<std::monostate, int64_t, std::string, Blob>;

struct Row {
  std::vector<Value> cells;
  bool null(size_t i) const { return std::holds_alternative<std::monostate>(cells.at(i)); }
  int64_t i(size_t col) const;
  const std::string& s(size_t col) const;  // a text or a binary cell
};
using Rows = std::vector<Row>;

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Dialect { sqlite, postgresql };

class Db {
 public:
  virtual ~Db() = default;
  virtual Dialect dialect() const = 0;
  // Statements without parameters, several separated by semicolons.
  virtual void exec(std::string_view sql) = 0;
  virtual Rows query(std::string_view sql, const std::vector<Value>& params = {}) = 0;

  // A transaction that writes: SQLite takes the write lock at once.
  void begin() { exec(dialect() == Dialect::sqlite ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void commit() { exec("COMMIT"); }
  void rollback() { exec("ROLLBACK"); }
};

// sqlite:PATH or postgresql://... (postgres:// too). Throws DbError.
std::unique_ptr<Db> open_db(const std::string& url);
bool is_sqlite_url(const std::string& url);
// The file of a sqlite: URL.
std::string sqlite_path(const std::string& url);

std::unique_ptr<Db> open_sqlite(const std::string& path);
std::unique_ptr<Db> open_postgresql(const std::string& url);

// SQLite's online backup of the database at from into the file to.
void sqlite_backup(const std::string& from, const std::string& to);

}  // namespace server
