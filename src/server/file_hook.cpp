// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/file_hook.h"

#include "server/report_history.h"

namespace server {

// Passes each accepted file to keep_history; what that throws reaches the caller.
void on_file_accepted(Db& db, const AcceptedFile& file) { keep_history(db, file); }

}  // namespace server
