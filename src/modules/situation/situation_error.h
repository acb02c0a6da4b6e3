// The error of the financial situation, with the one place that spells its
// texts.
#pragma once

#include <string>

#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "modules/engagements/engagement_error.h"
#include "modules/preview/preview_error.h"

namespace orv::situation {

struct SituationError {
  enum class Kind {
    Preview,     // preview: the wrapped error
    Engagement,  // engagement: the wrapped error
    Auth,        // detail: an AuthError's text
    Db,          // detail: SQLite's message
  };

  Kind kind = Kind::Db;
  std::string detail{};
  preview::PreviewError preview{};
  engagements::EngagementError engagement{};

  static SituationError from(preview::PreviewError error) {
    return SituationError{.kind = Kind::Preview, .preview = std::move(error)};
  }
  static SituationError from(engagements::EngagementError error) {
    return SituationError{.kind = Kind::Engagement, .engagement = std::move(error)};
  }
  static SituationError auth(const auth::AuthError& error) {
    return SituationError{.kind = Kind::Auth, .detail = error.display()};
  }
  static SituationError db(const db::DbError& error) {
    return SituationError{.kind = Kind::Db, .detail = error.message};
  }

  std::string display() const;
};

}  // namespace orv::situation
