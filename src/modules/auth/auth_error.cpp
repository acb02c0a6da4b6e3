/*
 * Turns an AuthError into the one-line text shown to users. The wording is chosen by kind, and the
 * text fills in only the field that kind carries: detail, id or reason.
 */
#include "modules/auth/auth_error.h"

#include <fmt/format.h>

#include "core/names.h"

namespace orv::auth {

std::string AuthError::display() const {
  switch (kind) {
    case Kind::UnsupportedRole:
      // The flag set by unsupported_firm_role narrows the list of expected roles to the three firm
      // roles.
      if (firm_roles_only)
        return fmt::format("unsupported role '{}' (expected accountant, auditor or secretary)", detail);
      return fmt::format("unsupported role '{}' (expected admin, accountant, auditor, secretary or client)",
                         detail);
    case Kind::InvalidUsername:
      return "username must be 3-32 alphanumeric characters or underscores";
    case Kind::PasswordTooShort:
      return "password must be at least 6 characters";
    case Kind::UsernameTaken:
      return "that username is already taken";
    case Kind::NameRequired:
      return "a name is required";
    case Kind::FirmNameTooLong:
      // The limit is read from kMaxNameChars, so the message follows any change to it.
      return fmt::format("a firm name must be at most {} characters long", kMaxNameChars);
    case Kind::FirmNameControlCharacter:
      return "a firm name must not contain line breaks, tabs or other control characters";
    case Kind::FirmNotFound:
      return fmt::format("firm #{} does not exist", id);
    case Kind::UserNotFound:
      return fmt::format("user #{} does not exist", id);
    case Kind::InvalidCredentials:
      return "invalid username or password";
    case Kind::HashFailed:
      return "failed to hash the password";
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
    case Kind::DemoPasswordMissing:
      return fmt::format("the setting '{}' is not set: set the demo passwords before seeding", detail);
    case Kind::SecretUnreadable:
      return fmt::format("the stored value of setting '{}' cannot be read: {}", detail, reason);
    case Kind::SecretUnprotected:
      return fmt::format("the value of setting '{}' was not stored: it cannot be protected: {}", detail,
                         reason);
  }
  // Reached only for a Kind value outside the enumerators, such as one made by a cast, because
  // each listed kind returns inside the switch.
  return "unknown auth error";
}

}  // namespace orv::auth
