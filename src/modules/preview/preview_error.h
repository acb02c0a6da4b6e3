// The error of the accounts review (preview, review notes, release), with the
// one place that spells its texts. The financial situation carries it as
// "preview error: {}".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "modules/engagements/engagement_error.h"
#include "modules/intake/intake_error.h"

namespace orv::preview {

struct PreviewError {
  enum class Kind {
    UnsupportedEntityClass,  // detail: the override as sent
    InvalidReviewData,       // detail: why the corrections could not be written
    Auth,                    // detail: an AuthError's text, or a release refusal
    Engagement,              // engagement: the wrapped error
    Secretary,               // detail: the secretarial error's text
    Intake,                  // intake: the wrapped error
    Db,                      // detail: SQLite's message
  };

  Kind kind = Kind::Db;
  std::string detail{};
  engagements::EngagementError engagement{};
  intake::IntakeError intake{};

  static PreviewError unsupported_entity_class(std::string_view entity_override) {
    return PreviewError{.kind = Kind::UnsupportedEntityClass, .detail = std::string(entity_override)};
  }
  static PreviewError invalid_review_data(std::string why) {
    return PreviewError{.kind = Kind::InvalidReviewData, .detail = std::move(why)};
  }
  static PreviewError auth(const auth::AuthError& error) {
    return PreviewError{.kind = Kind::Auth, .detail = error.display()};
  }
  static PreviewError auth(std::string text) { return PreviewError{.kind = Kind::Auth, .detail = std::move(text)}; }
  static PreviewError from(engagements::EngagementError error) {
    return PreviewError{.kind = Kind::Engagement, .engagement = std::move(error)};
  }
  static PreviewError from(intake::IntakeError error) {
    return PreviewError{.kind = Kind::Intake, .intake = std::move(error)};
  }
  static PreviewError secretary(std::string text) {
    return PreviewError{.kind = Kind::Secretary, .detail = std::move(text)};
  }
  static PreviewError db(const db::DbError& error) { return PreviewError{.kind = Kind::Db, .detail = error.message}; }

  std::string display() const;
};

}  // namespace orv::preview
