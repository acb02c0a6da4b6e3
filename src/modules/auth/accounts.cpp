/*
 * Implements the firm and user account operations on the main database. Each public operation
 * checks its input first, opens its own connection with open_auth_db, runs its SQL through the db
 * helpers, and turns any DbError into AuthError::db. The row readers take values by column
 * position, so every SELECT that feeds them must list its columns in the order they read.
 * create_user reads the new row back with get_user on the same connection, which gives it the
 * user's joined firm name.
 */
#include "modules/auth/accounts.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/names.h"
#include "core/text.h"
#include "modules/auth/auth_db.h"
#include "modules/auth/password.h"

namespace orv::auth {
namespace {

// Roles are matched after trimming and ASCII lower-casing, so " Admin " is accepted as "admin".
constexpr std::array<std::string_view, 5> kUserRoles = {"admin", "accountant", "auditor", "secretary",
                                                       "client"};
// Both bounds are inclusive and counted in bytes: 3 and 32 pass, 2 and 33 fail. Only ASCII
// characters are allowed, so bytes equal characters.
constexpr std::size_t kMinUsernameBytes = 3;
constexpr std::size_t kMaxUsernameBytes = 32;

// The column positions here are what read_user reads. The LEFT JOIN keeps users without a home
// firm and gives them a NULL firm name. Callers append their own WHERE or ORDER BY.
constexpr std::string_view kUserColumns =
    "SELECT u.id, u.username, u.display_name, u.email, u.role, u.firm_id, f.name, u.created_at "
    "FROM users u LEFT JOIN firms f ON f.id = u.firm_id";

// Expects id, name and created_at at columns 0 to 2, as both firm queries select them. The stored
// types are not checked.
Firm read_firm(const db::Statement& row) {
  return Firm{row.get_int(0), row.get_text(1), row.get_text(2)};
}

// Indexes follow kUserColumns. Email, firm_id and the joined firm name are read as optional
// because they can be NULL.
User read_user(const db::Statement& row) {
  return User{row.get_int(0),      row.get_text(1),     row.get_text(2),     row.get_opt_text(3),
              row.get_text(4),     row.get_opt_int(5),  row.get_opt_text(6), row.get_text(7)};
}

// Upper-case letters fail, so a username must be normalised before it is checked.
bool is_username_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Example: "ab" fails on length, "a-b_c" fails on '-', and "ann_1" passes.
bool is_valid_username(std::string_view username) {
  if (username.size() < kMinUsernameBytes || username.size() > kMaxUsernameBytes) return false;
  for (char c : username) {
    if (!is_username_char(c)) return false;
  }
  return true;
}

// What create_user stores, once every cheap check has passed.
struct CheckedUser {
  std::string username;
  std::string role;
  std::string display_name;
};

// The checks that run before the database is opened, in the order that
// decides which error a request wrong in several fields reports.
Result<CheckedUser, AuthError> check_new_user(const CreateUserRequest& request) {
  CheckedUser checked;
  // The role is checked first, so a request with a bad role and a bad username reports the role.
  checked.role = ascii_lower(trim(request.role));
  if (std::find(kUserRoles.begin(), kUserRoles.end(), checked.role) == kUserRoles.end()) {
    // The error carries the role as the caller sent it, before trimming and lower-casing.
    return unexpected(AuthError::unsupported_role(request.role));
  }
  // Normalising happens before validation, so " Ann_1 " becomes "ann_1" and passes.
  checked.username = normalise_username(request.username);
  if (!is_valid_username(checked.username)) return unexpected(AuthError::of(AuthError::Kind::InvalidUsername));
  // The password is checked as given, without trimming.
  if (!password_is_long_enough(request.password)) return unexpected(AuthError::of(AuthError::Kind::PasswordTooShort));
  // The display name is only trimmed, and its case is kept.
  checked.display_name = std::string(trim(request.displayName));
  if (checked.display_name.empty()) return unexpected(AuthError::of(AuthError::Kind::NameRequired));
  return checked;
}

// A missing or all-blank address becomes none, which binds as NULL. Any other address is returned
// trimmed.
std::optional<std::string> blank_to_none(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto trimmed = trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

bool is_constraint_violation(const db::DbError& error) {
  // The low byte of an extended code is its primary code, so SQLITE_CONSTRAINT_UNIQUE masks to
  // SQLITE_CONSTRAINT. Checking the kind first excludes the no-row error.
  return error.kind == db::DbError::Kind::Sqlite && (error.code & 0xFF) == SQLITE_CONSTRAINT;
}

}  // namespace

std::string normalise_username(std::string_view username) { return ascii_lower(trim(username)); }

Result<Firm, AuthError> create_firm(std::string_view name) {
  const std::string trimmed(trim(name));
  if (trimmed.empty()) return unexpected(AuthError::of(AuthError::Kind::NameRequired));
  // Only TooLong maps to FirmNameTooLong; every other fault is reported as
  // FirmNameControlCharacter.
  if (const auto fault = stored_name_fault(trimmed)) {
    using enum AuthError::Kind;
    return unexpected(
        AuthError::of(*fault == NameFault::TooLong ? FirmNameTooLong : FirmNameControlCharacter));
  }
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  // A constraint failure here is reported as Db; it is not mapped the way create_user maps one.
  if (auto inserted = db::execute(*conn, "INSERT INTO firms (name) VALUES (?1)", trimmed); !inserted) {
    return unexpected(AuthError::db(inserted.error()));
  }
  // The insert supplies no created_at, so the value the database stored is read back on the same
  // connection by the new row's id.
  const std::int64_t id = conn->last_insert_rowid();
  auto created_at = db::query_one(
      *conn, "SELECT created_at FROM firms WHERE id = ?1", [](const db::Statement& row) { return row.get_text(0); },
      id);
  if (!created_at) return unexpected(AuthError::db(created_at.error()));
  return Firm{id, trimmed, *created_at};
}

Result<std::vector<Firm>, AuthError> list_firms() {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  auto firms = db::query_all(*conn, "SELECT id, name, created_at FROM firms ORDER BY name", read_firm);
  if (!firms) return unexpected(AuthError::db(firms.error()));
  return std::move(*firms);
}

Result<User, AuthError> create_user(const CreateUserRequest& request) {
  auto checked = check_new_user(request);
  if (!checked) return unexpected(checked.error());
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  // The home firm is checked only when one is given. An unknown id fails before the password is
  // hashed.
  if (request.firmId) {
    auto firm = db::query_one(
        *conn, "SELECT id FROM firms WHERE id = ?1", [](const db::Statement& row) { return row.get_int(0); },
        *request.firmId);
    // A missing row becomes firm_not_found, and any other failure becomes Db.
    if (!firm && firm.error().is_no_rows()) return unexpected(AuthError::firm_not_found(*request.firmId));
    if (!firm) return unexpected(AuthError::db(firm.error()));
  }

  auto hash = hash_password(request.password);
  if (!hash) return unexpected(hash.error());

  // The values bind in order to ?1 through ?6. A missing email or firmId binds NULL.
  auto inserted = db::execute(*conn,
                              "INSERT INTO users (username, password_hash, display_name, email, role, firm_id) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              checked->username, *hash, checked->display_name, blank_to_none(request.email),
                              checked->role, request.firmId);
  // Any constraint failure on this insert, not only a repeated username, is reported as
  // UsernameTaken.
  if (!inserted && is_constraint_violation(inserted.error())) {
    return unexpected(AuthError::of(AuthError::Kind::UsernameTaken));
  }
  if (!inserted) return unexpected(AuthError::db(inserted.error()));
  // last_insert_rowid is read on the connection that ran the insert.
  return get_user(*conn, conn->last_insert_rowid());
}

Result<std::vector<User>, AuthError> list_users() {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  auto users = db::query_all(*conn, std::string(kUserColumns) + " ORDER BY u.username", read_user);
  if (!users) return unexpected(AuthError::db(users.error()));
  return std::move(*users);
}

Result<User, AuthError> get_user(db::Connection& conn, std::int64_t user_id) {
  // A missing row gives the no-row error wrapped as Db.
  auto user = db::query_one(conn, std::string(kUserColumns) + " WHERE u.id = ?1", read_user, user_id);
  if (!user) return unexpected(AuthError::db(user.error()));
  return std::move(*user);
}

Result<std::vector<Firm>, AuthError> list_user_firms(std::int64_t user_id) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  return fetch_user_firms(*conn, user_id);
}

Result<std::vector<Firm>, AuthError> fetch_user_firms(db::Connection& conn, std::int64_t user_id) {
  // ?1 appears twice but binds one value. UNION merges the role firms with the home firm, so a
  // firm reached both ways appears once, and an unknown user gives an empty list.
  auto firms = db::query_all(conn,
                             "SELECT DISTINCT f.id, f.name, f.created_at FROM firms f WHERE f.id IN ("
                             "SELECT firm_id FROM firm_roles WHERE user_id = ?1 "
                             "UNION SELECT firm_id FROM users WHERE id = ?1 AND firm_id IS NOT NULL) "
                             "ORDER BY f.name",
                             read_firm, user_id);
  if (!firms) return unexpected(AuthError::db(firms.error()));
  return std::move(*firms);
}

}  // namespace orv::auth
