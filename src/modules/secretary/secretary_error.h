// The error of the company-secretarial work (filings, deadlines, governance
// register, readiness, the confirmation mail and the AI check), with the one place that spells its texts. Other modules carry it
// as its display text ("secretary error: {}").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "modules/engagements/engagement_error.h"

namespace orv::secretary {

struct SecretaryError {
  enum class Kind {
    UnsupportedFilingType,      // detail: the type as sent
    UnsupportedGovernanceType,  // detail: the type as sent
    UnsupportedFilingStatus,    // detail: the status as sent
    ClientNotFound,             // id
    FilingNotFound,             // id
    GovernanceRecordNotFound,   // id
    TitleRequired,
    NoFinancialYearEnd,  // id: the client
    InvalidFye,          // detail: the FYE as stored
    FilingIsDraft,       // id: the filing; no confirmation mail for a draft
    Auth,                // detail: another module's error text, taken at once
    Db,                  // detail: the database layer's text
  };

  Kind kind = Kind::Db;
  std::string detail{};
  std::int64_t id = 0;

  static SecretaryError of(Kind kind) { return SecretaryError{.kind = kind}; }
  static SecretaryError with_text(Kind kind, std::string_view text) {
    return SecretaryError{.kind = kind, .detail = std::string(text)};
  }
  static SecretaryError with_id(Kind kind, std::int64_t id) { return SecretaryError{.kind = kind, .id = id}; }
  static SecretaryError auth(const auth::AuthError& error) {
    return SecretaryError{.kind = Kind::Auth, .detail = error.display()};
  }
  static SecretaryError auth(const engagements::EngagementError& error) {
    return SecretaryError{.kind = Kind::Auth, .detail = error.display()};
  }
  static SecretaryError auth(std::string text) { return SecretaryError{.kind = Kind::Auth, .detail = std::move(text)}; }
  static SecretaryError db(const db::DbError& error) {
    return SecretaryError{.kind = Kind::Db, .detail = error.message};
  }

  std::string display() const;
};

}  // namespace orv::secretary
