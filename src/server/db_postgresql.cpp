// SPDX-License-Identifier: GPL-2.0-or-later
// PostgreSQL through libpq: text parameters, binary ones for blobs; ? becomes $1, $2 ...
#include <libpq-fe.h>

#include <string>
#include <unordered_map>

#include "server/db.h"

namespace server {

namespace {

// Runs the server's SQL on one libpq connection. A query goes through a cache of prepared
// statements keyed by its SQL text, is sent with its parameters and comes back as rows of Value;
// exec sends its text straight to the server. Each result passes through check, which frees a
// failed one and throws DbError, so callers free results only on success. A lost connection takes
// its prepared statements with it, so the cache is emptied when check resets the connection.
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23;

// Numbers the marks from 1 in order: "a = ? AND b = ?" becomes "a = $1 AND b = $2". The SQL is not
// parsed, so a ? inside a quoted literal is counted as a parameter too.
std::string numbered(std::string_view sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// bytea in text form: \x then two hex digits a byte.
std::string unhex(const char* p, size_t n) {
  std::string out;
  if (n < 2 || p[0] != '\\' || p[1] != 'x') return std::string(p, n);
  out.reserve((n - 2) / 2);
  // Two digits make one byte: for \x4142, '4' and '1' give 4 * 16 + 1 = 65, "A", and the next pair
  // gives "B".
  for (size_t k = 2; k + 1 < n; k += 2)
    out.push_back(static_cast<char>(hex_value(p[k]) * 16 + hex_value(p[k + 1])));
  return out;
}

class PgDb : public Db {
 public:
  explicit PgDb(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish. The destructor
      // does not run when the constructor throws, hence the PQfinish here.
      std::string why = PQerrorMessage(conn_);
      PQfinish(conn_);
      throw DbError("cannot connect to PostgreSQL: " + why);
    }
    exec("SET client_min_messages = warning");
  }
  ~PgDb() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::postgresql; }

  void exec(std::string_view sql) override {
    PGresult* r = PQexec(conn_, std::string(sql).c_str());
    check(r);
    PQclear(r);
  }

  Rows query(std::string_view sql, const std::vector<Value>& params) override {
    const std::string& name = prepared(sql, params.size());
    std::vector<std::string> text(params.size());
    std::vector<const char*> values(params.size());
    // Both vectors start at zero, and format 0 is text, so only a blob has to set its length and
    // format.
    std::vector<int> lengths(params.size()), formats(params.size());
    for (size_t k = 0; k < params.size(); ++k) {
      const Value& v = params[k];
      if (const auto* n = std::get_if<int64_t>(&v)) {
        // The digits are kept in text because values holds bare pointers, which must stay good
        // until PQexecPrepared returns.
        text[k] = std::to_string(*n);
        values[k] = text[k].c_str();
      } else if (const auto* t = std::get_if<std::string>(&v)) {
        values[k] = t->c_str();
      } else if (const auto* b = std::get_if<Blob>(&v)) {
        values[k] = b->bytes.data();
        lengths[k] = static_cast<int>(b->bytes.size());
        formats[k] = 1;
      } else {
        // A null pointer is sent as SQL NULL; an empty string or blob has a pointer and stays an
        // empty value.
        values[k] = nullptr;
      }
    }
    // The last 0 asks for results in text form, which is why bytea is unhexed and integers are
    // parsed below. Columns of other types stay text.
    PGresult* r = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                 values.data(), lengths.data(), formats.data(), 0);
    check(r);
    Rows rows;
    int nrows = PQntuples(r), ncols = PQnfields(r);
    for (int i = 0; i < nrows; ++i) {
      Row row;
      for (int c = 0; c < ncols; ++c) {
        if (PQgetisnull(r, i, c)) {
          row.cells.emplace_back(std::monostate{});
          continue;
        }
        const char* p = PQgetvalue(r, i, c);
        size_t n = static_cast<size_t>(PQgetlength(r, i, c));
        Oid type = PQftype(r, c);
        if (type == kByteaOid)
          row.cells.emplace_back(Blob{unhex(p, n)});
        else if (type == kInt8Oid || type == kInt4Oid || type == kInt2Oid)
          row.cells.emplace_back(static_cast<int64_t>(std::stoll(std::string(p, n))));
        else
          row.cells.emplace_back(std::string(p, n));
      }
      rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows;
  }

 private:
  void check(PGresult* r) {
    ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return;
    std::string why = PQresultErrorMessage(r);
    PQclear(r);
    if (PQstatus(conn_) == CONNECTION_BAD) {
      // A server restart: the next request gets a fresh connection and fresh statements.
      PQreset(conn_);
      statements_.clear();
    }
    throw DbError(why);
  }

  // Names run s0, s1 and so on from the cache's size. Entries are only ever removed all together,
  // so a name is not reused on the same connection. A statement enters the cache only once the
  // server has accepted it.
  const std::string& prepared(std::string_view sql, size_t nparams) {
    std::string key(sql);
    auto it = statements_.find(key);
    if (it != statements_.end()) return it->second;
    std::string name = "s";
    name += std::to_string(statements_.size());
    PGresult* r =
        PQprepare(conn_, name.c_str(), numbered(sql).c_str(), static_cast<int>(nparams), nullptr);
    check(r);
    PQclear(r);
    return statements_.emplace(std::move(key), std::move(name)).first->second;
  }

  PGconn* conn_;
  std::unordered_map<std::string, std::string> statements_;
};

}  // namespace

std::unique_ptr<Db> open_postgresql(const std::string& url) { return std::make_unique<PgDb>(url); }

}  // namespace server
