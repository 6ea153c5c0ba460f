// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/accounts.h"

#include "server/clock.h"
#include "server/crypto.h"

namespace server {

namespace {

// Creates teacher accounts and renews their passwords, each time with a new one-time password of
// which only the hash is stored. The plain password goes back to the caller, and must_change is
// set with it. The rows from RETURNING tell whether the name was free or found.
constexpr size_t kTeacherNameMax = 40;

bool fair_teacher_name(const std::string& name) {
  if (name.empty() || name.size() > kTeacherNameMax) return false;
  // Unsigned matters: as signed chars, the bytes of a UTF-8 name from 0x80 up would be negative
  // and be refused as control characters.
  for (unsigned char c : name)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

bool add_teacher(Db& db, const std::string& name, std::string& password, std::string& why) {
  if (!fair_teacher_name(name)) {
    why = "a teacher's name is 1 to 40 bytes without spaces: " + name;
    return false;
  }
  password = crypto::new_one_time_password();
  std::string hash = crypto::hash_password(password);
  db.begin();
  Rows r = db.query(
      "INSERT INTO teachers (name, password_hash, must_change, created) VALUES (?, ?, 1, ?) "
      "ON CONFLICT (name) DO NOTHING RETURNING id",
      {name, hash, now_ms()});
  db.commit();
  if (r.empty()) {
    why = "there is a teacher named " + name + " already";
    return false;
  }
  return true;
}

bool renew_teacher_password(Db& db, const std::string& name, std::string& password,
                            std::string& why) {
  password = crypto::new_one_time_password();
  std::string hash = crypto::hash_password(password);
  db.begin();
  Rows r =
      db.query("UPDATE teachers SET password_hash = ?, must_change = 1 WHERE name = ? RETURNING id",
               {hash, name});
  // The teacher's sessions end in the same transaction, so none opened under the old password
  // outlives it.
  if (!r.empty())
    db.query("DELETE FROM sessions WHERE kind = 'teacher' AND account_id = ?", {r[0].i(0)});
  db.commit();
  if (r.empty()) {
    why = "there is no teacher named " + name;
    return false;
  }
  return true;
}

}  // namespace server
