// How the secretarial operations reach the main database: a failure to open
// it is SecretaryError::Auth with the AuthError's text.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/secretary/secretary_error.h"

namespace orv::secretary {

Result<db::Connection, SecretaryError> open_main_db();

// Whether `sql` (a "SELECT id FROM ... WHERE id = ?1") finds the id.
Result<bool, SecretaryError> row_exists(db::Connection& conn, std::string_view sql, std::int64_t id);

}  // namespace orv::secretary
