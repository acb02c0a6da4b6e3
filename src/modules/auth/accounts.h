// Firms and user accounts of the main database: creating and listing them,
// reading one user and the firms a user works on. Each operation opens the
// main database for its own use (get_user runs on its caller's connection).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "records/account.h"

namespace orv::auth {

using records::CreateUserRequest;
using records::Firm;
using records::User;

// Trims the name and inserts the firm. Before the database is opened, a blank
// name is NameRequired, and one over kMaxNameChars characters or holding a
// control character is refused (it becomes file names, like a client's). A
// name another firm has fails through the UNIQUE constraint as Db. Writes no
// audit row.
Result<Firm, AuthError> create_firm(std::string_view name);

// Every firm, ordered by name.
Result<std::vector<Firm>, AuthError> list_firms();

// Checks role, username, password, display name (in that order, before the
// database is opened), then the home firm; hashes the password and inserts
// the user with its username and role normalised, the display name trimmed and
// a blank e-mail address stored as NULL. Writes no audit row.
Result<User, AuthError> create_user(const CreateUserRequest& request);

// Every user with its home firm's name, ordered by username.
Result<std::vector<User>, AuthError> list_users();

// One user, read on the caller's connection. An id without a row is Db with
// the no-row text.
Result<User, AuthError> get_user(db::Connection& conn, std::int64_t user_id);

// The firms of the user's firm roles together with the user's home firm, each
// once, ordered by name. An unknown user has none.
Result<std::vector<Firm>, AuthError> list_user_firms(std::int64_t user_id);
// list_user_firms on the caller's connection.
Result<std::vector<Firm>, AuthError> fetch_user_firms(db::Connection& conn, std::int64_t user_id);

// The sign-in form of a username: trimmed (Unicode White_Space) and ASCII
// lower-cased.
std::string normalise_username(std::string_view username);

}  // namespace orv::auth
