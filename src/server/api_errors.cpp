// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/api_errors.h"

namespace server {

// Builds the API's answers. error_response goes through json_response, whose dump swaps invalid
// UTF-8 for a replacement character instead of throwing, so stray bytes in a message still yield
// an answer.
Response json_response(int status, const nlohmann::json& body) {
  Response r;
  r.status = status;
  r.content_type = "application/json";
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

Response error_response(int status, const char* code, const std::string& message) {
  return json_response(status, {{"error", code}, {"message", message}});
}

Response no_content() {
  Response r;
  r.status = 204;
  return r;
}

}  // namespace server
