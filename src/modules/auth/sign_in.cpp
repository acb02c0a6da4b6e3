#include "modules/auth/sign_in.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <string>

#include "modules/auth/audit.h"
#include "modules/auth/auth_db.h"
#include "modules/auth/password.h"

namespace orv::auth {
namespace {

struct StoredCredentials {
  std::int64_t id;
  std::string password_hash;
};

// A hash made once per process with the current parameters, verified in place
// of a real one when the name is unknown, so that the time of the answer does
// not tell which names exist. It hashes the empty password, which no account
// can have, and is never stored. A failed attempt is tried again next time.
std::optional<std::string> unknown_user_hash() {
  static std::mutex mutex;
  static std::optional<std::string> hash;
  const std::lock_guard lock(mutex);
  if (!hash) {
    if (auto made = hash_password(""); made) hash = std::move(*made);
  }
  return hash;
}

}  // namespace

Result<User, AuthError> login(std::string_view username, std::string_view password) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  auto stored = db::query_one(
      *conn, "SELECT id, password_hash FROM users WHERE username = ?1",
      [](const db::Statement& row) { return StoredCredentials{row.get_int(0), row.get_text(1)}; },
      normalise_username(username));
  if (!stored && stored.error().is_no_rows()) {
    if (auto dummy = unknown_user_hash()) verify_password(*dummy, password);
    return unexpected(AuthError::of(AuthError::Kind::InvalidCredentials));
  }
  if (!stored) return unexpected(AuthError::db(stored.error()));
  if (!verify_password(stored->password_hash, password)) {
    return unexpected(AuthError::of(AuthError::Kind::InvalidCredentials));
  }

  auto user = get_user(*conn, stored->id);
  if (!user) return unexpected(user.error());
  auto audited = record_audit({.user = user->id, .username = user->username, .action = "login", .detail = "successful sign-in"});
  if (!audited) return unexpected(audited.error());
  return user;
}

Result<void, AuthError> reset_password(std::int64_t user_id, std::string_view new_password) {
  if (!password_is_long_enough(new_password)) return unexpected(AuthError::of(AuthError::Kind::PasswordTooShort));
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  auto exists = db::query_one(
      *conn, "SELECT id FROM users WHERE id = ?1", [](const db::Statement& row) { return row.get_int(0); }, user_id);
  if (!exists && exists.error().is_no_rows()) return unexpected(AuthError::user_not_found(user_id));
  if (!exists) return unexpected(AuthError::db(exists.error()));

  auto hash = hash_password(new_password);
  if (!hash) return unexpected(hash.error());
  if (auto updated = db::execute(*conn, "UPDATE users SET password_hash = ?1 WHERE id = ?2", *hash, user_id);
      !updated) {
    return unexpected(AuthError::db(updated.error()));
  }
  return record_audit({.action = "reset_password", .detail = fmt::format("user #{} password reset", user_id)});
}

}  // namespace orv::auth
