// SPDX-License-Identifier: GPL-2.0-or-later
// What the handlers of the API share: sessions, cookies, the sign-in limiter, body parsing.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "report/history.h"
#include "server/api.h"
#include "server/api_errors.h"
#include "server/db.h"

namespace server::api {

using json = nlohmann::json;

inline constexpr char kStudentCookie[] = "koyomi_student";
inline constexpr char kTeacherCookie[] = "koyomi_teacher";
inline constexpr int64_t kStudentSessionMs = 30LL * 24 * 3600 * 1000;
inline constexpr int64_t kTeacherSessionMs = 12LL * 3600 * 1000;
inline constexpr size_t kStudentPasswordMin = 6;
inline constexpr size_t kTeacherPasswordMin = 8;
inline constexpr size_t kPasswordMax = 200;
inline constexpr size_t kNameMax = 40;  // characters of a name of a student or a class

struct Ctx {
  const ApiConfig& config;
  std::shared_ptr<const Request> req;
  std::vector<std::string> parts;  // the path's segments after /api/v1/
  // A learner's file checked before the job, outside the database thread, for a chronology of
  // checked_items items (-1: not checked); the reason it is refused, or "".
  int checked_items = -1;
  std::string checked;
  std::shared_ptr<const report::Record> counts;  // of a result file that passed that check
};

struct Student {
  int64_t id = 0, class_id = 0, number = 0;
  std::string name, class_code, class_name;
  bool must_change = false;
  int items = 0;  // of the class chronology
  std::string token_hash;
};

struct Teacher {
  int64_t id = 0;
  std::string name;
  bool must_change = false;
  std::string token_hash;
};

// The session of the request's cookie, when it is one that has not ended. Its use is noted.
std::optional<Student> student_session(Db& db, const Ctx& c, const Shipped& shipped);
std::optional<Teacher> teacher_session(Db& db, const Ctx& c);
// The teacher of the session who has chosen a password; else nothing, with refuse the answer.
std::optional<Teacher> active_teacher(Db& db, const Ctx& c, Response& refuse);

// A new session of kind ("student" or "teacher") and the cookie that carries it.
void start_session(Db& db, Response& r, const Ctx& c, const char* kind, int64_t account);
void clear_cookie(Response& r, const Ctx& c, const char* name);

// The sign-in limiter over scopes (an account, an address). Seconds to wait, or 0.
int64_t limited(Db& db, const std::vector<std::string>& scopes);
// Notes a failure for every scope; the ids of the rows, to take back on success.
std::vector<int64_t> note_failure(Db& db, const std::vector<std::string>& scopes);
void forget_failures(Db& db, const std::vector<int64_t>& ids);
void forget_scope(Db& db, const std::string& scope);
Response too_many(int64_t seconds);

// The body as a JSON object, or nothing (then bad is the answer).
std::optional<json> body_object(const Ctx& c, Response& bad);
// A field that is a string, or "" when missing or another type.
std::string text_field(const json& j, const char* name);
// A number 1-999 given as a number or a string of digits; 0 when it is none.
int64_t number_field(const json& j, const char* name);
// A class code as typed: case, spaces and hyphens do not count.
std::string normal_code(const std::string& typed);
// A name of 1 to kNameMax characters of UTF-8 with no control characters.
bool fair_name(const std::string& s);

Response bad_request(const std::string& message);
Response no_session();

json student_json(const Student& s);
json chronology_json(Db& db, int64_t class_id, const Shipped& shipped);

// The chronology of a class: its bytes and item count.
struct ClassChronology {
  std::string bytes;
  int items = 0;
  bool uploaded = false;
};
ClassChronology class_chronology(Db& db, int64_t class_id, const Shipped& shipped);

// The handlers.
Outcome join(Db& db, const Ctx& c);
Outcome login(Db& db, const Ctx& c);
Outcome logout(Db& db, const Ctx& c);
Outcome me(Db& db, const Ctx& c);
Outcome student_password(Db& db, const Ctx& c);
Outcome teacher_login(Db& db, const Ctx& c);
Outcome teacher_me(Db& db, const Ctx& c);
Outcome teacher_password(Db& db, const Ctx& c);
Outcome list_files(Db& db, const Ctx& c);
Outcome get_file(Db& db, const Ctx& c);
Outcome put_file(Db& db, const Ctx& c);
Outcome put_conflict(Db& db, const Ctx& c);
Outcome list_classes(Db& db, const Ctx& c);
Outcome new_class(Db& db, const Ctx& c);
Outcome list_students(Db& db, const Ctx& c);
Outcome reset_student(Db& db, const Ctx& c);
Outcome delete_student(Db& db, const Ctx& c);
Outcome list_conflicts(Db& db, const Ctx& c);
Outcome get_conflict(Db& db, const Ctx& c);
Outcome restore_conflict(Db& db, const Ctx& c);
Outcome get_chronology(Db& db, const Ctx& c);
Outcome put_chronology(Db& db, const Ctx& c);
Outcome delete_chronology(Db& db, const Ctx& c);
Outcome class_report(Db& db, const Ctx& c);
Outcome class_report_table(Db& db, const Ctx& c);
Outcome my_progress(Db& db, const Ctx& c);

// The current version of a learner's file, if there is one.
std::optional<int64_t> current_version(Db& db, int64_t student_id, const std::string& name);
// A new version of a learner's file, made current over the version before (nothing for a new
// file); its id is the version. counts: the bytes' counts when a result file's were read already.
int64_t store_version(Db& db, int64_t student_id, int64_t class_id, const std::string& name,
                      const std::string& bytes, std::optional<int64_t> before,
                      const report::Record* counts = nullptr);

}  // namespace server::api
