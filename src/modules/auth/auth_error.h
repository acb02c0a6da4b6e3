// The error of the account layer and of opening the main database. Other
// modules carry it as its display text inside their own errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite.h"

namespace orv::auth {

struct AuthError {
  enum class Kind {
    UnsupportedRole,  // detail: the role as sent
    InvalidUsername,
    PasswordTooShort,
    UsernameTaken,
    NameRequired,
    // A firm name over kMaxNameChars characters, or with a control character.
    FirmNameTooLong,
    FirmNameControlCharacter,
    FirmNotFound,  // id
    UserNotFound,  // id
    InvalidCredentials,
    HashFailed,
    Db,                   // detail: the database layer's description
    DemoPasswordMissing,  // detail: the settings key
    SecretUnreadable,     // detail: the settings key; reason: why
    SecretUnprotected,    // detail: the settings key; reason: why it could not be sealed
  };

  Kind kind = Kind::Db;
  std::string detail{};
  std::int64_t id = 0;
  // UnsupportedRole only: the refusal of a firm role names the three firm roles.
  bool firm_roles_only = false;
  std::string reason{};

  static AuthError of(Kind kind) { return AuthError{.kind = kind}; }
  static AuthError unsupported_role(std::string_view role) {
    return AuthError{.kind = Kind::UnsupportedRole, .detail = std::string(role)};
  }
  static AuthError unsupported_firm_role(std::string_view role) {
    return AuthError{.kind = Kind::UnsupportedRole, .detail = std::string(role), .firm_roles_only = true};
  }
  static AuthError firm_not_found(std::int64_t firm_id) {
    return AuthError{.kind = Kind::FirmNotFound, .id = firm_id};
  }
  static AuthError user_not_found(std::int64_t user_id) {
    return AuthError{.kind = Kind::UserNotFound, .id = user_id};
  }
  static AuthError db(const db::DbError& error) {
    return AuthError{.kind = Kind::Db, .detail = error.message};
  }
  static AuthError db(std::string_view message) {
    return AuthError{.kind = Kind::Db, .detail = std::string(message)};
  }
  static AuthError demo_password_missing(std::string_view key) {
    return AuthError{.kind = Kind::DemoPasswordMissing, .detail = std::string(key)};
  }
  static AuthError secret_unprotected(std::string_view key, std::string_view why) {
    return AuthError{.kind = Kind::SecretUnprotected, .detail = std::string(key), .reason = std::string(why)};
  }
  static AuthError secret_unreadable(std::string_view key, std::string_view why) {
    return AuthError{.kind = Kind::SecretUnreadable, .detail = std::string(key), .reason = std::string(why)};
  }

  // The one place that spells the texts of this error.
  std::string display() const;
};

}  // namespace orv::auth
