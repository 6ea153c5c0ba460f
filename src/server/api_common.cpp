// SPDX-License-Identifier: GPL-2.0-or-later
// Sessions, cookies, the sign-in limiter and the body parsing the handlers share.
#include <algorithm>
#include <cctype>

#include "pc98/sjis.h"
#include "server/api_internal.h"
#include "server/clock.h"
#include "server/crypto.h"

namespace server::api {

namespace {

// Holds the sign-in state and the input rules that the handlers share. start_session stores a
// token's hash and sends the token as a cookie; session_row later finds the row from that cookie,
// ends it when it is too old and notes its use. The limiter keeps one row per failure and scope:
// call limited before note_failure, and take the rows back after a success. The parsing helpers do
// not throw on unfit input but return an empty string, 0 or nullopt, which callers have to test.
constexpr int kFailuresAllowed = 10;
constexpr int64_t kFailureWindowMs = 15LL * 60 * 1000;
// A session's last use is written at most this often: not a write on every request.
constexpr int64_t kTouchEveryMs = 60LL * 1000;
// number_field accepts at most three digits as text, so a higher limit needs a change there too.
constexpr int64_t kNumberMax = 999;

// An empty value with max_age_s 0 makes the browser drop the cookie. Secure depends on the
// configuration because browsers do not send such a cookie over plain http.
std::string cookie_header(const Ctx& c, const char* name, const std::string& value,
                          int64_t max_age_s) {
  std::string h = std::string(name) + "=" + value +
                  "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(max_age_s);
  if (c.config.secure_cookies) h += "; Secure";
  return h;
}

// The live session of the cookie name of kind, after noting its use: the row of select, which
// joins the account to the sessions table as s.
std::optional<Row> session_row(Db& db, const Ctx& c, const char* cookie, int64_t life,
                               const std::string& select, std::string& token_hash) {
  std::string token = c.req->cookie(cookie);
  if (token.empty()) return std::nullopt;
  token_hash = crypto::token_hash(token);
  Rows r = db.query(select, {token_hash});
  if (r.empty()) return std::nullopt;
  int64_t now = now_ms();
  // Column 0 of select must be last_used; both callers put it first.
  int64_t last = r[0].i(0);
  // Life runs from the last noted use, not from the sign-in. An expired row is removed when its
  // cookie next turns up.
  if (now - last > life) {
    db.query("DELETE FROM sessions WHERE token_hash = ?", {token_hash});
    return std::nullopt;
  }
  // Noted use can lag by up to a minute: after a write at 0 s, a request at 40 s writes nothing
  // and one at 61 s does.
  if (now - last > kTouchEveryMs)
    db.query("UPDATE sessions SET last_used = ? WHERE token_hash = ?", {now, token_hash});
  return r[0];
}

}  // namespace

std::optional<Student> student_session(Db& db, const Ctx& c, const Shipped& shipped) {
  std::string th;
  auto r = session_row(
      db, c, kStudentCookie, kStudentSessionMs,
      "SELECT x.last_used, s.id, s.class_id, s.number, s.name, s.must_change, c.code, c.name, "
      "c.chronology_items FROM sessions x JOIN students s ON s.id = x.account_id "
      "JOIN classes c ON c.id = s.class_id WHERE x.token_hash = ? AND x.kind = 'student'",
      th);
  if (!r) return std::nullopt;
  Student s;
  s.id = r->i(1);
  s.class_id = r->i(2);
  s.number = r->i(3);
  s.name = r->s(4);
  s.must_change = r->i(5) != 0;
  s.class_code = r->s(6);
  s.class_name = r->s(7);
  // NULL means that the class has no chronology of its own, so the shipped item count applies.
  s.items = r->null(8) ? shipped.items : static_cast<int>(r->i(8));
  s.token_hash = th;
  return s;
}

std::optional<Teacher> teacher_session(Db& db, const Ctx& c) {
  std::string th;
  // The kind test in the query keeps a student's token from opening a teacher's session, even when
  // the two account ids are equal.
  auto r = session_row(
      db, c, kTeacherCookie, kTeacherSessionMs,
      "SELECT x.last_used, t.id, t.name, t.must_change FROM sessions x "
      "JOIN teachers t ON t.id = x.account_id WHERE x.token_hash = ? AND x.kind = 'teacher'",
      th);
  if (!r) return std::nullopt;
  return Teacher{r->i(1), r->s(2), r->i(3) != 0, th};
}

// The gate for handlers that need a teacher with a password of their own. refuse is set only when
// the result is empty.
std::optional<Teacher> active_teacher(Db& db, const Ctx& c, Response& refuse) {
  auto t = teacher_session(db, c);
  if (!t) {
    refuse = no_session();
    return std::nullopt;
  }
  if (t->must_change) {
    refuse = error_response(403, "password_change_required",
                            "はじめに新しいパスワードを決めてください。");
    return std::nullopt;
  }
  return t;
}

void start_session(Db& db, Response& r, const Ctx& c, const char* kind, int64_t account) {
  std::string token = crypto::new_token();
  int64_t now = now_ms();
  db.query(
      "INSERT INTO sessions (token_hash, kind, account_id, created, last_used) VALUES (?, ?, ?, ?, ?)",
      {crypto::token_hash(token), std::string(kind), account, now, now});
  bool student = std::string_view(kind) == "student";
  // The session lives are in milliseconds, while Max-Age counts seconds.
  int64_t life = (student ? kStudentSessionMs : kTeacherSessionMs) / 1000;
  r.headers.emplace_back("Set-Cookie",
                         cookie_header(c, student ? kStudentCookie : kTeacherCookie, token, life));
}

void clear_cookie(Response& r, const Ctx& c, const char* name) {
  r.headers.emplace_back("Set-Cookie", cookie_header(c, name, "", 0));
}

// Returns 0 when an attempt may go ahead, else the seconds to wait, taking the longest wait among
// the scopes. Example: ten failures at minutes 0 to 9, asked at minute 10. The tenth newest is
// from minute 0 and expires at minute 15, so the wait is 300 seconds, after which nine remain.
int64_t limited(Db& db, const std::vector<std::string>& scopes) {
  int64_t now = now_ms(), wait = 0;
  for (const std::string& scope : scopes) {
    db.query("DELETE FROM login_failures WHERE scope = ? AND at <= ?",
             {scope, now - kFailureWindowMs});
    // The failure whose end brings the count below the limit.
    Rows r =
        db.query("SELECT at FROM login_failures WHERE scope = ? ORDER BY at DESC LIMIT 1 OFFSET ?",
                 {scope, static_cast<int64_t>(kFailuresAllowed - 1)});
    if (r.empty()) continue;
    int64_t until = r[0].i(0) + kFailureWindowMs;
    // Rounded up, so that a single remaining millisecond gives 1 and not 0, which would mean no
    // limit.
    wait = std::max(wait, (until - now + 999) / 1000);
  }
  return wait;
}

std::vector<int64_t> note_failure(Db& db, const std::vector<std::string>& scopes) {
  std::vector<int64_t> ids;
  for (const std::string& scope : scopes)
    ids.push_back(db.query("INSERT INTO login_failures (scope, at) VALUES (?, ?) RETURNING id",
                           {scope, now_ms()})
                      .at(0)
                      .i(0));
  return ids;
}

void forget_failures(Db& db, const std::vector<int64_t>& ids) {
  // By id, so failures of other attempts in the same scope stay; forget_scope removes those as
  // well.
  for (int64_t id : ids) db.query("DELETE FROM login_failures WHERE id = ?", {id});
}

void forget_scope(Db& db, const std::string& scope) {
  db.query("DELETE FROM login_failures WHERE scope = ?", {scope});
}

// The message rounds up to minutes, so 61 seconds reads as 2, while Retry-After carries the
// seconds.
Response too_many(int64_t seconds) {
  Response r = error_response(429, "too_many_attempts",
                              "サインインの失敗が続いたので、しばらく受け付けません。" +
                                  std::to_string((seconds + 59) / 60) + " 分ほど待ってください。");
  r.headers.emplace_back("Retry-After", std::to_string(seconds < 1 ? 1 : seconds));
  return r;
}

std::optional<json> body_object(const Ctx& c, Response& bad) {
  // The false turns exceptions off: broken JSON comes back as a discarded value. Valid JSON that
  // is not an object, such as a list, is refused as well.
  json j = json::parse(c.req->body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    bad = bad_request("送られた内容が読めません。");
    return std::nullopt;
  }
  return j;
}

// A missing field, a field of another type and an empty string all give "", so callers cannot tell
// them apart.
std::string text_field(const json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes 7 or "7" and gives 0 for anything outside 1 to 999. A fraction such as 7.5 is neither an
// integer nor text, so it also gives 0.
int64_t number_field(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) return 0;
  int64_t n = 0;
  if (it->is_number_integer()) {
    n = it->get<int64_t>();
  } else if (it->is_string()) {
    std::string s = it->get<std::string>();
    // With one to three digits, std::stoll below can neither throw nor overflow.
    if (s.empty() || s.size() > 3) return 0;
    for (char ch : s)
      if (ch < '0' || ch > '9') return 0;
    n = std::stoll(s);
  }
  return n >= 1 && n <= kNumberMax ? n : 0;
}

// "ab-1 2" becomes "AB12". The cast to unsigned char is needed because toupper is undefined for
// negative values, which bytes of non-ASCII text can be.
std::string normal_code(const std::string& typed) {
  std::string out;
  for (char ch : typed) {
    if (ch == ' ' || ch == '-') continue;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  }
  return out;
}

bool fair_name(const std::string& s) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t ch;
    // next_utf8 moves i forward, as the loop has no step of its own. Malformed UTF-8 and control
    // characters, including DEL and U+0080 to U+009F, make the name unfit; length is counted in
    // characters, not bytes.
    if (!pc98::next_utf8(s, i, ch) || ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0))
      return false;
    ++chars;
  }
  return chars >= 1 && chars <= kNameMax;
}

Response bad_request(const std::string& message) {
  return error_response(400, "bad_request", message);
}

Response no_session() {
  return error_response(
      401, "no_session",
      "サインインしていないか、時間がたって切れました。もう一度サインインしてください。");
}

json student_json(const Student& s) {
  return {{"class_code", s.class_code},
          {"class_name", s.class_name},
          {"number", s.number},
          {"name", s.name},
          {"must_change_password", s.must_change}};
}

ClassChronology class_chronology(Db& db, int64_t class_id, const Shipped& shipped) {
  Rows r = db.query("SELECT chronology, chronology_items FROM classes WHERE id = ?", {class_id});
  // A class id that finds no row also gets the shipped chronology.
  if (r.empty() || r[0].null(0)) return {shipped.bytes, shipped.items, false};
  return {r[0].s(0), static_cast<int>(r[0].i(1)), true};
}

json chronology_json(Db& db, int64_t class_id, const Shipped& shipped) {
  ClassChronology c = class_chronology(db, class_id, shipped);
  return {{"kind", c.uploaded ? "uploaded" : "shipped"},
          {"version", chronology_version(c.bytes)},
          {"items", c.items},
          {"size", c.bytes.size()}};
}

}  // namespace server::api
