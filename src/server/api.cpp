// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/api.h"

#include <string_view>

#include "server/api_internal.h"
#include "server/learner_files.h"

namespace server {

namespace {

// Turns a request into either a finished refusal or a Job that runs later with the database.
// Api::route looks the path up in a fixed table, checks that writes come from the server's own
// pages, and tests an uploaded learner file before the database is involved. What it learned
// travels in the Job's captures and reaches the handler as a Ctx. Api::body_limit repeats part of
// the path layout as plain text, so a route that takes a large body has to be known in both
// places.
constexpr std::string_view kPrefix = "/api/v1/";
constexpr size_t kJsonMax = 16 * 1024;
constexpr size_t kFileMax = 64 * 1024;
constexpr size_t kChronologyMax = 512 * 1024;

// Empty pieces are kept: "files/" gives {"files", ""} and an empty path gives {""}. The result
// therefore has at least one element, which route relies on when it reads parts[0].
std::vector<std::string> segments(std::string_view path) {
  std::vector<std::string> out;
  size_t at = 0;
  // The test is <= so that the piece after the last slash is added too; at then becomes size + 1
  // and ends the loop.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    out.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return out;
}

// Unknown methods count as writes, so they get the stricter treatment.
bool changes_state(const std::string& method) { return method != "GET" && method != "HEAD"; }

using Handler = Outcome (*)(Db&, const api::Ctx&);

struct Route {
  const char* method;
  std::vector<std::string> pattern;  // "*" matches any one segment
  Handler handler;
};

// Built once, on the first call. No two entries with the same method can match the same path; keep
// it so, because route has no rule for choosing between them.
const std::vector<Route>& routes() {
  using namespace api;
  static const std::vector<Route> all = {
      {"POST", {"join"}, join},
      {"POST", {"login"}, login},
      {"POST", {"logout"}, logout},
      {"GET", {"me"}, me},
      {"POST", {"password"}, student_password},
      {"GET", {"files"}, list_files},
      {"GET", {"files", "*"}, get_file},
      {"PUT", {"files", "*"}, put_file},
      {"POST", {"files", "*", "conflict"}, put_conflict},
      {"POST", {"teacher", "login"}, teacher_login},
      {"GET", {"teacher", "me"}, teacher_me},
      {"POST", {"teacher", "password"}, teacher_password},
      {"GET", {"classes"}, list_classes},
      {"POST", {"classes"}, new_class},
      {"GET", {"classes", "*", "students"}, list_students},
      {"POST", {"classes", "*", "students", "*", "reset"}, reset_student},
      {"DELETE", {"classes", "*", "students", "*"}, delete_student},
      {"GET", {"classes", "*", "students", "*", "conflicts"}, list_conflicts},
      {"GET", {"classes", "*", "students", "*", "conflicts", "*"}, get_conflict},
      {"POST", {"classes", "*", "students", "*", "conflicts", "*", "restore"}, restore_conflict},
      {"GET", {"classes", "*", "chronology"}, get_chronology},
      {"PUT", {"classes", "*", "chronology"}, put_chronology},
      {"DELETE", {"classes", "*", "chronology"}, delete_chronology},
      {"GET", {"classes", "*", "report"}, class_report},
      {"GET", {"classes", "*", "report", "*"}, class_report_table},
      {"GET", {"me", "progress"}, my_progress},
  };
  return all;
}

// A "*" refuses an empty segment, so "files/" does not reach get_file with an empty name.
bool matches(const Route& r, const std::vector<std::string>& parts) {
  if (r.pattern.size() != parts.size()) return false;
  for (size_t k = 0; k < parts.size(); ++k)
    if (r.pattern[k] != "*" ? r.pattern[k] != parts[k] : parts[k].empty()) return false;
  return true;
}

// The origin a browser sends for this server's own pages.
std::string own_origin(const ApiConfig& config, const Request& req) {
  if (!config.public_origin.empty()) return config.public_origin;
  // The fallback assumes plain http. A server that browsers reach over https needs public_origin,
  // or their Origin header will not equal this string.
  return "http://" + req.header("host");
}

Outcome healthz(Db& db) {
  db.query("SELECT 1");
  Response r;
  r.content_type = "text/plain; charset=utf-8";
  r.body = "ok";
  return r;
}

}  // namespace

// Wider than kPrefix: "/api/v2/x" is also claimed here and then gets the 404 from route.
bool Api::is_api(const std::string& path) {
  return path.rfind("/api/", 0) == 0 || path == "/healthz";
}

size_t Api::body_limit(const std::string& method, const std::string& path) {
  if (!changes_state(method)) return kJsonMax;
  if (path.rfind("/api/v1/files/", 0) == 0) return kFileMax;
  // 11 is the length of "/chronology". The size test keeps the subtraction from wrapping below
  // zero.
  if (path.rfind("/api/v1/classes/", 0) == 0 && path.size() > 11 &&
      path.compare(path.size() - 11, 11, "/chronology") == 0)
    return kChronologyMax;
  return kJsonMax;
}

std::variant<Response, Job> Api::route(std::shared_ptr<const Request> req) const {
  if (req->path == "/healthz") {
    if (req->method != "GET" && req->method != "HEAD")
      return error_response(405, "method", "使えない操作です。");
    return Job(healthz);
  }
  if (req->path.rfind(kPrefix, 0) != 0) return error_response(404, "not_found", "見つかりません。");
  std::vector<std::string> parts = segments(std::string_view(req->path).substr(kPrefix.size()));
  const Route* found = nullptr;
  // Tells a wrong method on a real path (405) from a path that matches nothing (404).
  bool path_known = false;
  for (const Route& r : routes()) {
    if (!matches(r, parts)) continue;
    path_known = true;
    if (req->method == r.method) found = &r;
  }
  if (!found) {
    if (path_known) return error_response(405, "method", "使えない操作です。");
    return error_response(404, "not_found", "見つかりません。");
  }
  if (changes_state(req->method)) {
    const std::string& origin = req->header("origin");
    // A missing Origin header is accepted, but one that is present must match. The x-koyomi header
    // is needed in both cases; a browser page from another origin cannot add it without a CORS
    // preflight.
    bool origin_ok = !req->has_header("origin") || origin == own_origin(config_, *req);
    if (req->header("x-koyomi") != "1" || !origin_ok)
      return error_response(403, "csrf",
                            "このページからの操作ではありません。ページを読み込み直してください。");
  }
  Handler h = found->handler;
  // The job keeps this raw pointer, so the Api object must outlive the jobs it hands out.
  const ApiConfig* config = &config_;
  // -1 means no check was made here, so that an empty checked is not taken for a file that passed.
  int checked_items = -1;
  std::string checked;
  std::shared_ptr<const report::Record> counts;
  // A learner's file is checked here, on the connection's thread, for the shipped chronology's
  // item count, which most classes have: the database thread is the one all writes wait for.
  if (parts[0] == "files" && parts.size() >= 2 && changes_state(req->method)) {
    FileName kind = classify(parts[1]);
    if (kind.kind != FileKind::none && kind.kind != FileKind::chronology) {
      checked_items = config_.shipped.items;
      checked = check_file(kind, req->body, checked_items);
      // Read here too for the class report, so that its history costs the database thread little.
      if (kind.kind == FileKind::result && checked.empty())
        counts = std::make_shared<const report::Record>(
            report::read_result(req->body, static_cast<size_t>(checked_items)));
    }
  }
  return Job([h, config, req, parts = std::move(parts), checked_items, checked = std::move(checked),
              counts = std::move(counts)](Db& db) {
    return h(db, api::Ctx{*config, req, parts, checked_items, checked, counts});
  });
}

}  // namespace server
