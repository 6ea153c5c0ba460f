// SPDX-License-Identifier: GPL-2.0-or-later
// Called in the transaction that accepts a version of a learner's file, after it is stored and
// made current: what is derived from the files (a class's history) is kept in step here.
#pragma once

#include <cstdint>
#include <string>

#include "report/history.h"
#include "server/db.h"

namespace server {

struct AcceptedFile {
  int64_t student_id = 0;
  int64_t class_id = 0;
  std::string name;      // as stored
  int64_t version = 0;   // the id of the new version
  int64_t accepted = 0;  // ms since 1970
  const std::string* bytes = nullptr;
  const std::string* previous = nullptr;  // the bytes it replaced, nullptr for a new file
  // A result file's counts when they were read off the database thread, else nullptr.
  const report::Record* counts = nullptr;
};

// Throwing refuses the version: the transaction's savepoint is rolled back.
void on_file_accepted(Db& db, const AcceptedFile& file);

}  // namespace server
