// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/http_types.h"

namespace server {

// Finds headers and cookies by scanning the request's header list in order, so the first match
// wins. Names are compared byte for byte, and a missing header gives a shared empty string that
// outlives the request.
const std::string& Request::header(const std::string& lower_name) const {
  for (const auto& [k, v] : headers)
    if (k == lower_name) return v;
  static const std::string none;
  return none;
}

bool Request::has_header(const std::string& lower_name) const {
  for (const auto& h : headers)
    if (h.first == lower_name) return true;
  return false;
}

std::string Request::cookie(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (k != "cookie") continue;
    size_t at = 0;
    while (at < v.size()) {
      size_t end = v.find(';', at);
      if (end == std::string::npos) end = v.size();
      size_t b = at;
      while (b < end && v[b] == ' ') ++b;
      // In "a; b=2" the piece "a" finds the = of "b", which eq < end rules out.
      size_t eq = v.find('=', b);
      if (eq != std::string::npos && eq < end && v.compare(b, eq - b, name) == 0 &&
          eq - b == name.size())
        return v.substr(eq + 1, end - eq - 1);
      at = end + 1;
    }
  }
  return "";
}

}  // namespace server
