// The schema of the main database and the column migrations that bring an
// older file up to date. Both run on every open and change nothing the second
// time.
#pragma once

#include "core/result.h"
#include "db/sqlite.h"

namespace orv::auth {

db::DbResult<void> apply_schema(db::Connection& conn);

}  // namespace orv::auth
