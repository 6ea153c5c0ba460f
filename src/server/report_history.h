// SPDX-License-Identifier: GPL-2.0-or-later
// The class report on the server: the history of every accepted result file, kept per item as
// it is accepted, and the learners of a class as the report reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/report.h"
#include "server/db.h"
#include "server/file_hook.h"

namespace server {

// Keeps what a newly accepted result file changed against the version it replaced, item by
// item. Other files are passed over.
void keep_history(Db& db, const AcceptedFile& file);

// Stores the changes to one record of a learner, many in one statement.
void store_changes(Db& db, int64_t student_id, const std::string& record_key,
                   const std::vector<report::Change>& changes);

// The learners of a class (one of them: only_student), by number, each with the record whose
// result file was saved last: today's counts and the history of that record.
std::vector<report::Learner> class_learners(Db& db, int64_t class_id, size_t items,
                                            int64_t only_student = 0);

}  // namespace server
