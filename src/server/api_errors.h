// SPDX-License-Identifier: GPL-2.0-or-later
// Answers of the API: JSON bodies and its errors, {"error": CODE, "message": Japanese text}.
#pragma once

#include <nlohmann/json.hpp>

#include "server/http_types.h"

namespace server {

Response json_response(int status, const nlohmann::json& body);
Response error_response(int status, const char* code, const std::string& message);
Response no_content();

}  // namespace server
