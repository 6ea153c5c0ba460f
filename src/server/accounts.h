// SPDX-License-Identifier: GPL-2.0-or-later
// Accounts made on the server's machine, not through the API.
#pragma once

#include <string>

#include "server/db.h"

namespace server {

// A teacher named name (1-40 characters, no spaces) with a fresh one-time password, which the
// first sign-in must replace. false with why when the name is taken or unfit.
bool add_teacher(Db& db, const std::string& name, std::string& password, std::string& why);

// A fresh one-time password for the teacher named name, who must replace it at the next
// sign-in (a forgotten password); the teacher's sessions end. false with why when there is none.
bool renew_teacher_password(Db& db, const std::string& name, std::string& password,
                            std::string& why);

}  // namespace server
