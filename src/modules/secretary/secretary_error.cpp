/*
 * Spells the display text for each SecretaryError kind, filling in either the detail text or the
 * id that kind carries.
 */
#include "modules/secretary/secretary_error.h"

#include <fmt/format.h>

namespace orv::secretary {

std::string SecretaryError::display() const {
  switch (kind) {
    case Kind::UnsupportedFilingType:
      return fmt::format("unsupported filing type '{}'", detail);
    case Kind::UnsupportedGovernanceType:
      return fmt::format("unsupported governance record type '{}'", detail);
    case Kind::UnsupportedFilingStatus:
      return fmt::format("unsupported filing status '{}'", detail);
    case Kind::ClientNotFound:
      return fmt::format("client #{} does not exist", id);
    case Kind::FilingNotFound:
      return fmt::format("filing #{} does not exist", id);
    case Kind::GovernanceRecordNotFound:
      return fmt::format("governance record #{} does not exist", id);
    case Kind::TitleRequired:
      // TitleRequired carries neither detail nor id, so its text is fixed.
      return "a title is required";
    case Kind::NoFinancialYearEnd:
      return fmt::format("client #{} has no financial year end set", id);
    case Kind::InvalidFye:
      return fmt::format("invalid FYE '{}' (expected YYYY-MM-DD)", detail);
    case Kind::FilingIsDraft:
      return fmt::format("filing #{} is still a draft", id);
    // The Auth detail is already another module's display text, so that whole text is nested after
    // the prefix.
    case Kind::Auth:
      return fmt::format("auth error: {}", detail);
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
  }
  // Reached only for a kind value outside the enumerators, such as one cast from an integer, since
  // every listed kind returns above; it then reads like a Db error.
  return fmt::format("sqlite error: {}", detail);
}

}  // namespace orv::secretary
