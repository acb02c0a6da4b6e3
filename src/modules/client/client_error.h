// The error of the client portal (the user's client, the portal link, the
// dashboard, the client's own upload), with the one place that spells its
// texts. Errors of the modules it reads through are carried as their text.
#pragma once

#include <cstdint>
#include <string>

#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "modules/engagements/engagement_error.h"
#include "modules/intake/intake_error.h"
#include "modules/secretary/secretary_error.h"

namespace orv::client {

struct ClientError {
  enum class Kind {
    UserNotFound,  // id
    Engagement,    // detail: the EngagementError's text
    Secretary,     // detail: the SecretaryError's text
    Intake,        // detail: the IntakeError's text
    Auth,          // detail: the AuthError's text
    Db,            // detail: SQLite's message
  };

  Kind kind = Kind::Db;
  std::string detail{};
  std::int64_t id = 0;

  static ClientError user_not_found(std::int64_t user_id) {
    return ClientError{.kind = Kind::UserNotFound, .id = user_id};
  }
  static ClientError from(const engagements::EngagementError& error) {
    return ClientError{.kind = Kind::Engagement, .detail = error.display()};
  }
  static ClientError from(const secretary::SecretaryError& error) {
    return ClientError{.kind = Kind::Secretary, .detail = error.display()};
  }
  static ClientError from(const intake::IntakeError& error) {
    return ClientError{.kind = Kind::Intake, .detail = error.display()};
  }
  static ClientError from(const auth::AuthError& error) {
    return ClientError{.kind = Kind::Auth, .detail = error.display()};
  }
  static ClientError db(const db::DbError& error) { return ClientError{.kind = Kind::Db, .detail = error.message}; }

  std::string display() const;
};

}  // namespace orv::client
