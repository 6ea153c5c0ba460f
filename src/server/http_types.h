// SPDX-License-Identifier: GPL-2.0-or-later
// A request as the API sees it and the answer it gives, apart from the HTTP library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/db.h"

namespace server {

struct Request {
  std::string method;
  std::string path;                                          // without the query
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  std::string peer;  // the client's address

  // The value of a header, or "" when it is not sent.
  const std::string& header(const std::string& lower_name) const;
  bool has_header(const std::string& lower_name) const;
  // The value of a cookie, or "".
  std::string cookie(const std::string& name) const;
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // A refused request normally leaves the database as it was; this keeps what it wrote (the
  // record of a failed sign-in).
  bool keep_changes = false;
};

// What a piece of work in a database transaction comes to: an answer, or slow work outside the
// transaction (a password hash) and then more work in a fresh one.
struct Outcome;
using Job = std::function<Outcome(Db&)>;
struct Outcome {
  Response response;
  std::function<void()> work;  // run with no transaction open, then `then`
  Job then;
  Outcome() = default;
  Outcome(Response r) : response(std::move(r)) {}  // NOLINT: an answer is an outcome
};

}  // namespace server
