// The error of the intake (completeness check, bulk upload, metadata, client
// activation), with the one place that spells its texts.
#pragma once

#include <string>

#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "modules/engagements/engagement_error.h"

namespace orv::intake {

struct IntakeError {
  enum class Kind {
    NoFiles,
    ClientNotInFirm,
    Engagement,  // engagement: the wrapped error
    Secretary,   // detail: the secretarial error's text
    Auth,        // detail: an AuthError's text, or the auto-created login's own failure
    Db,          // detail: SQLite's message
    NotAFile,    // detail: a path named by the page that is no existing regular file
  };

  Kind kind = Kind::Db;
  std::string detail{};
  engagements::EngagementError engagement{};

  static IntakeError of(Kind kind) { return IntakeError{.kind = kind}; }
  static IntakeError from(engagements::EngagementError error) {
    return IntakeError{.kind = Kind::Engagement, .engagement = std::move(error)};
  }
  static IntakeError secretary(std::string text) {
    return IntakeError{.kind = Kind::Secretary, .detail = std::move(text)};
  }
  static IntakeError auth(const auth::AuthError& error) {
    return IntakeError{.kind = Kind::Auth, .detail = error.display()};
  }
  static IntakeError auth(std::string text) { return IntakeError{.kind = Kind::Auth, .detail = std::move(text)}; }
  static IntakeError db(const db::DbError& error) { return IntakeError{.kind = Kind::Db, .detail = error.message}; }
  static IntakeError not_a_file(std::string path) {
    return IntakeError{.kind = Kind::NotAFile, .detail = std::move(path)};
  }

  std::string display() const;
};

}  // namespace orv::intake
