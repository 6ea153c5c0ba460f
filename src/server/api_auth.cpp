// SPDX-License-Identifier: GPL-2.0-or-later
// Joining a class, signing in and out, and choosing a password, for students and teachers.
#include <memory>

#include "server/api_internal.h"
#include "server/clock.h"
#include "server/crypto.h"

namespace server::api {

namespace {

// Signs students and teachers in and out and changes their passwords. The slow password hashing is
// kept apart from the database by splitting a request into an Outcome's work, which gets no Db,
// and its then, which gets one again. State that both parts need, such as Attempt and Change, sits
// behind a shared_ptr that both lambdas hold. The two logins fill an Attempt and pass it to
// sign_in, which applies the limiter and ends in a Finish function. Joining a class has its own
// steps but ends in the same Finish function as a student's login.
std::string address_scope(const Ctx& c) { return "address:" + c.req->peer; }

Response weak_password(size_t min) {
  return error_response(400, "weak_password",
                        "パスワードは " + std::to_string(min) + " 文字以上（" +
                            std::to_string(kPasswordMax) + " バイトまで）にしてください。");
}

// The minimum counts characters and the maximum counts bytes. Bytes of the form 10xxxxxx continue
// a UTF-8 character and are skipped, so "あい" is 6 bytes but 2 characters.
bool password_ok(const std::string& p, size_t min) {
  size_t chars = 0;
  for (unsigned char ch : p)
    if ((ch & 0xC0) != 0x80) ++chars;
  return chars >= min && p.size() <= kPasswordMax;
}

// One answer for a wrong code, number or password, so the reply does not tell which of them was
// wrong.
Response bad_login() {
  return error_response(401, "bad_login", "クラスコード、出席番号またはパスワードが違います。");
}

Response bad_teacher_login() {
  return error_response(401, "bad_login", "名前またはパスワードが違います。");
}

// A sign-in: the limiter first, the attempt counted as failed until the password proves right
// (so that parallel attempts cannot pass the limit), the hash checked outside the transaction.
struct Attempt {
  // The account's scope must come first and the address second: sign_in clears the whole history
  // of the first one after a success.
  std::vector<std::string> scopes;
  // Row ids of the failures noted for this attempt, one for each scope.
  std::vector<int64_t> noted;
  // hash stays empty and account stays 0 when no account matched; the attempt still goes through
  // sign_in and is counted.
  std::string password, hash;
  int64_t account = 0;
  bool right = false;
};

using Finish = Outcome (*)(Db& db, const Ctx& c, const Attempt& a);

Outcome sign_in(Db& db, const Ctx& c, std::shared_ptr<Attempt> a, Finish finish) {
  // A refused attempt returns before it is noted, so trying again during the wait does not
  // lengthen it.
  if (int64_t wait = limited(db, a->scopes)) return too_many(wait);
  a->noted = note_failure(db, a->scopes);
  Outcome out;
  // a->right is written here and read in then, so then has to run after work.
  out.work = [a] { a->right = crypto::verify_password(a->password, a->hash); };
  out.then = [c, a, finish](Db& db2) -> Outcome {
    if (!a->right) return finish(db2, c, *a);
    // Takes back only this attempt's rows. If the address had 4 earlier failures, those 4 still
    // count after the success, while the account's own scope is emptied by the next call.
    forget_failures(db2, a->noted);
    forget_scope(db2, a->scopes.front());
    return finish(db2, c, *a);
  };
  return out;
}

Outcome student_signed_in(Db& db, const Ctx& c, const Attempt& a) {
  if (!a.right) return bad_login();
  Response r;
  // The cookie lands on r, because the body needs a query first; its headers are moved over to the
  // real answer below.
  start_session(db, r, c, "student", a.account);
  Rows s = db.query(
      "SELECT s.id, s.class_id, s.number, s.name, s.must_change, c.code, c.name FROM students s "
      "JOIN classes c ON c.id = s.class_id WHERE s.id = ?",
      {a.account});
  // Only the fields that student_json reads are filled; id and the token hash stay unset.
  Student st;
  st.number = s.at(0).i(2);
  st.name = s[0].s(3);
  st.must_change = s[0].i(4) != 0;
  st.class_code = s[0].s(5);
  st.class_name = s[0].s(6);
  Response out = json_response(200, student_json(st));
  out.headers = r.headers;
  return out;
}

// The old password checked and the new one hashed outside the transaction.
struct Change {
  // hash is the stored one. new_hash is filled only when the old password proved right.
  std::string old_password, new_password, hash, new_hash;
  bool right = false;
};

}  // namespace

Outcome join(Db& db, const Ctx& c) {
  Response bad;
  auto j = body_object(c, bad);
  if (!j) return bad;
  std::string code = normal_code(text_field(*j, "class_code"));
  int64_t number = number_field(*j, "number");
  std::string name = text_field(*j, "name"), password = text_field(*j, "password");
  if (code.empty()) return bad_request("クラスコードを入れてください。");
  if (number == 0) return bad_request("出席番号は 1〜999 の数で入れてください。");
  if (!fair_name(name)) return bad_request("名前は 1〜40 文字で入れてください。");
  if (!password_ok(password, kStudentPasswordMin)) return weak_password(kStudentPasswordMin);
  // There is no account yet, so the address is the only scope to limit.
  std::vector<std::string> scopes = {address_scope(c)};
  if (int64_t wait = limited(db, scopes)) return too_many(wait);
  Rows cls = db.query("SELECT id FROM classes WHERE code = ?", {code});
  if (cls.empty()) {
    // Guessing codes counts as failing to sign in.
    note_failure(db, scopes);
    Response r = error_response(404, "no_class", "このクラスコードのクラスはありません。");
    // The answer is an error, yet the failure row just written has to stay, or guesses at class
    // codes would not add up.
    r.keep_changes = true;
    return r;
  }
  int64_t class_id = cls[0].i(0);
  // An early look that saves hashing a password for a number already in use. It does not settle
  // the matter, since another join can take the number while the hash is being made.
  Rows taken =
      db.query("SELECT 1 FROM students WHERE class_id = ? AND number = ?", {class_id, number});
  if (!taken.empty())
    return error_response(409, "number_taken",
                          "この出席番号はもう登録されています。サインインしてください。");
  auto hash = std::make_shared<std::string>();
  Outcome out;
  out.work = [hash, password] { *hash = crypto::hash_password(password); };
  out.then = [c, hash, class_id, number, name](Db& db2) -> Outcome {
    // The deciding check: with DO NOTHING, a number taken in the meantime returns no row, and the
    // existing student is left untouched.
    Rows r = db2.query(
        "INSERT INTO students (class_id, number, name, password_hash, must_change, joined) VALUES (?, ?, ?, ?, 0, ?) "
        "ON CONFLICT (class_id, number) DO NOTHING RETURNING id",
        {class_id, number, name, *hash, now_ms()});
    if (r.empty())
      return error_response(409, "number_taken",
                            "この出席番号はもう登録されています。サインインしてください。");
    // The student has just set this password, so the attempt is marked right without verifying,
    // and the ordinary sign-in answer is reused with status 201.
    Attempt a;
    a.account = r[0].i(0);
    a.right = true;
    Outcome signed_in = student_signed_in(db2, c, a);
    signed_in.response.status = 201;
    return signed_in;
  };
  return out;
}

Outcome login(Db& db, const Ctx& c) {
  Response bad;
  auto j = body_object(c, bad);
  if (!j) return bad;
  auto a = std::make_shared<Attempt>();
  std::string code = normal_code(text_field(*j, "class_code"));
  // A missing or unfit number becomes 0, which join never stores. It finds no student and counts
  // as a failed attempt.
  int64_t number = number_field(*j, "number");
  a->password = text_field(*j, "password");
  // Built from the normalised code, so "ab-12" and "AB12" with number 7 share the scope
  // "student:AB12:7" and cannot be counted apart.
  a->scopes = {"student:" + code + ":" + std::to_string(number), address_scope(c)};
  Rows r = db.query(
      "SELECT s.id, s.password_hash FROM students s JOIN classes c ON c.id = s.class_id "
      "WHERE c.code = ? AND s.number = ?",
      {code, number});
  if (!r.empty()) {
    a->account = r[0].i(0);
    a->hash = r[0].s(1);
  }
  return sign_in(db, c, a, student_signed_in);
}

Outcome logout(Db& db, const Ctx& c) {
  Response r = no_content();
  // Both cookies are tried, as one browser can hold a student's and a teacher's session together.
  // A token with no session row deletes nothing, but its cookie is still cleared.
  for (const char* name : {kStudentCookie, kTeacherCookie}) {
    std::string token = c.req->cookie(name);
    if (token.empty()) continue;
    db.query("DELETE FROM sessions WHERE token_hash = ?", {crypto::token_hash(token)});
    clear_cookie(r, c, name);
  }
  return r;
}

Outcome me(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  return json_response(200, student_json(*s));
}

namespace {

// A password change of an account in table (students or teachers): the old password is checked
// and the new one hashed off the database thread, then stored. differ: the new one must not be
// the old one.
Outcome change_password(Db& db, const Ctx& c, const std::string& table, int64_t id, size_t min,
                        bool differ) {
  Response bad;
  auto j = body_object(c, bad);
  if (!j) return bad;
  auto ch = std::make_shared<Change>();
  ch->old_password = text_field(*j, "old_password");
  ch->new_password = text_field(*j, "new_password");
  // Both texts come from the request, so they can be compared before the old password is verified.
  // A repeat gets the same answer as a password that is too short.
  if (!password_ok(ch->new_password, min) || (differ && ch->new_password == ch->old_password))
    return weak_password(min);
  // A placeholder cannot stand for a table name, so it is joined into the SQL text. Pass only
  // fixed names, as the two callers do, and never request data.
  ch->hash = db.query("SELECT password_hash FROM " + table + " WHERE id = ?", {id}).at(0).s(0);
  Outcome out;
  out.work = [ch] {
    ch->right = crypto::verify_password(ch->old_password, ch->hash);
    // The new password is hashed only after the old one proved right, which spares the cost on a
    // refusal.
    if (ch->right) ch->new_hash = crypto::hash_password(ch->new_password);
  };
  out.then = [ch, id, table](Db& db2) -> Outcome {
    if (!ch->right) return error_response(401, "bad_login", "今のパスワードが違います。");
    // Clearing must_change here is what opens active_teacher's gate for a teacher who signed in
    // with a one-time password.
    db2.query("UPDATE " + table + " SET password_hash = ?, must_change = 0 WHERE id = ?",
              {ch->new_hash, id});
    return no_content();
  };
  return out;
}

}  // namespace

Outcome student_password(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  return change_password(db, c, "students", s->id, kStudentPasswordMin, false);
}

namespace {

Outcome teacher_signed_in(Db& db, const Ctx& c, const Attempt& a) {
  if (!a.right) return bad_teacher_login();
  Rows t = db.query("SELECT name, must_change FROM teachers WHERE id = ?", {a.account});
  Response r =
      json_response(200, {{"name", t.at(0).s(0)}, {"must_change_password", t[0].i(1) != 0}});
  start_session(db, r, c, "teacher", a.account);
  return r;
}

}  // namespace

Outcome teacher_login(Db& db, const Ctx& c) {
  Response bad;
  auto j = body_object(c, bad);
  if (!j) return bad;
  auto a = std::make_shared<Attempt>();
  // Taken as typed, without folding case or dropping spaces, both for the lookup and for the
  // limiter's scope.
  std::string name = text_field(*j, "name");
  a->password = text_field(*j, "password");
  a->scopes = {"teacher:" + name, address_scope(c)};
  Rows r = db.query("SELECT id, password_hash FROM teachers WHERE name = ?", {name});
  if (!r.empty()) {
    a->account = r[0].i(0);
    a->hash = r[0].s(1);
  }
  return sign_in(db, c, a, teacher_signed_in);
}

Outcome teacher_me(Db& db, const Ctx& c) {
  // Uses teacher_session, not active_teacher, so a teacher who still has to change the password
  // can learn that from the answer.
  auto t = teacher_session(db, c);
  if (!t) return no_session();
  return json_response(200, {{"name", t->name}, {"must_change_password", t->must_change}});
}

Outcome teacher_password(Db& db, const Ctx& c) {
  // active_teacher would refuse the very teacher who has to come here to replace a one-time
  // password.
  auto t = teacher_session(db, c);
  if (!t) return no_session();
  return change_password(db, c, "teachers", t->id, kTeacherPasswordMin, true);
}

}  // namespace server::api
