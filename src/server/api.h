// SPDX-License-Identifier: GPL-2.0-or-later
// The API under /api/v1/ and /healthz: which requests need what, and the jobs that answer them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>

#include "server/chronology.h"
#include "server/http_types.h"

namespace server {

struct ApiConfig {
  std::string public_origin;  // scheme://host[:port] of --public-url; "" = taken from Host
  bool secure_cookies = false;
  Shipped shipped;
};

class Api {
 public:
  explicit Api(ApiConfig config) : config_(std::move(config)) {}

  static bool is_api(const std::string& path);
  // The most bytes the body of such a request may have.
  static size_t body_limit(const std::string& method, const std::string& path);
  // A refusal that needs no database, or the job that answers the request.
  std::variant<Response, Job> route(std::shared_ptr<const Request> req) const;

 private:
  ApiConfig config_;
};

}  // namespace server
