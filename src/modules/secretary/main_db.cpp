/*
 * Opens the main database through the auth module's connection and tests whether a row with a
 * given id exists, turning every failure into a SecretaryError.
 */
#include "modules/secretary/main_db.h"

#include "modules/auth/auth_db.h"

namespace orv::secretary {

Result<db::Connection, SecretaryError> open_main_db() {
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(SecretaryError::auth(conn.error()));
  return std::move(*conn);
}

Result<bool, SecretaryError> row_exists(db::Connection& conn, std::string_view sql, std::int64_t id) {
  // The mapper reads column 0 only so that a row can come back; only its presence is returned,
  // never its value.
  auto found = db::query_optional(conn, sql, [](const db::Statement& row) { return row.get_int(0); }, id);
  if (!found) return unexpected(SecretaryError::db(found.error()));
  return found->has_value();
}

}  // namespace orv::secretary
