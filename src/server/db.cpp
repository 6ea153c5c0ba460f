// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/db.h"

namespace server {

// Reads typed cells from a row and picks the database by its URL. A column out of range throws.
// Row::i takes a number or text such as "17" and throws for other types, while Row::s gives text
// or blob bytes and an empty string for the rest, numbers included.
int64_t Row::i(size_t col) const {
  const Value& v = cells.at(col);
  if (const auto* n = std::get_if<int64_t>(&v)) return *n;
  if (const auto* t = std::get_if<std::string>(&v)) return std::stoll(*t);
  throw DbError("not a number in column " + std::to_string(col));
}

const std::string& Row::s(size_t col) const {
  const Value& v = cells.at(col);
  if (const auto* t = std::get_if<std::string>(&v)) return *t;
  if (const auto* b = std::get_if<Blob>(&v)) return b->bytes;
  // Static because a reference to it is returned.
  static const std::string empty;
  return empty;
}

bool is_sqlite_url(const std::string& url) { return url.rfind("sqlite:", 0) == 0; }

std::string sqlite_path(const std::string& url) { return url.substr(sizeof "sqlite:" - 1); }

std::unique_ptr<Db> open_db(const std::string& url) {
  if (is_sqlite_url(url)) return open_sqlite(sqlite_path(url));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return open_postgresql(url);
  throw DbError("--db takes sqlite:PATH or postgresql://...: " + url);
}

}  // namespace server
