// Signing in with a username and password, and replacing a user's password.
// Neither keeps state: the signed-in user lives in the application shell.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "modules/auth/accounts.h"
#include "modules/auth/auth_error.h"

namespace orv::auth {

// Checks the password (exactly as sent) against the stored hash of the user
// whose normalised name is `username`, writes the audit row "login" and
// answers that user. An unknown name, an unreadable stored hash and a wrong
// password are all InvalidCredentials, and an unknown name costs the same
// Argon2 verification as a wrong password. A failed sign-in writes nothing.
Result<User, AuthError> login(std::string_view username, std::string_view password);

// Replaces the password of user `user_id` (the user acted upon, not the one
// acting) and writes the audit row "reset_password". A password under 6 bytes
// fails before the database is opened; an id that names no user fails with
// UserNotFound and writes nothing.
Result<void, AuthError> reset_password(std::int64_t user_id, std::string_view new_password);

}  // namespace orv::auth
