// The error of the engagements module (client register, document store and
// OCR, particulars parser, sign-offs), with the one place that spells its
// texts. Other modules carry it inside their own errors.
#pragma once

#include <cstdint>
#include <string>

#include "core/names.h"
#include "db/sqlite.h"
#include "modules/auth/auth_error.h"

namespace orv::engagements {

struct EngagementError {
  enum class Kind {
    NameRequired,
    // Over kMaxNameChars characters, or with a control character.
    NameTooLong,
    NameControlCharacter,
    ClientNotFound,  // id; kept for callers' texts, a missing client is reported as Db
    FirmNotFound,    // id
    NoSourceFile,
    TesseractNotFound,
    TesseractFailed,
    Auth,  // detail: the AuthError's text, taken at once
    Io,    // detail: the operating system's text
    Db,    // detail: SQLite's message, or the no-row text
  };

  Kind kind = Kind::Db;
  std::string detail{};
  std::int64_t id = 0;

  static EngagementError of(Kind kind) { return EngagementError{.kind = kind}; }
  static EngagementError bad_name(NameFault fault) {
    return of(fault == NameFault::TooLong ? Kind::NameTooLong : Kind::NameControlCharacter);
  }
  static EngagementError firm_not_found(std::int64_t firm_id) {
    return EngagementError{.kind = Kind::FirmNotFound, .id = firm_id};
  }
  static EngagementError auth(const auth::AuthError& error) {
    return EngagementError{.kind = Kind::Auth, .detail = error.display()};
  }
  static EngagementError io(std::string message) {
    return EngagementError{.kind = Kind::Io, .detail = std::move(message)};
  }
  static EngagementError db(const db::DbError& error) {
    return EngagementError{.kind = Kind::Db, .detail = error.message};
  }

  std::string display() const;
};

}  // namespace orv::engagements
