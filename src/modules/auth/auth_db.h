// The main database file auth.db: where it lives and how every connection to it
// is opened. There is no pool: each operation opens its own connection and
// drops it before it answers.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/auth/auth_error.h"

namespace orv::auth {

// ORVELLINE_AUTH_DIR (an empty value is the current folder), else
// <app folder>/auth; the database file is auth.db directly inside it.
std::filesystem::path auth_dir();
std::filesystem::path auth_db_path();

// Resolves the folder again (creating it, errors ignored), opens the file,
// runs the whole schema script and the ten column migrations.
Result<db::Connection, AuthError> open_auth_db();

}  // namespace orv::auth
