// SPDX-License-Identifier: GPL-2.0-or-later
// The tables, made and brought up to date by numbered migrations when the server starts.
#pragma once

#include "server/db.h"

namespace server {

// Applies every migration the database has not had, each in its own transaction; two processes
// starting at once on one PostgreSQL take turns.
void migrate(Db& db);

// The schema version the database is at after migrate.
int schema_version(Db& db);

}  // namespace server
