/*
 * Spells the text of each triage error kind around its detail; the entity-type and FYE texts also
 * list the forms that are accepted.
 */
#include "modules/sme/sme_error.h"

#include <fmt/format.h>

namespace orv::sme {

std::string SmeTriageError::display() const {
  switch (kind) {
    case Kind::UnsupportedEntityType:
      return fmt::format("unsupported entity type '{}' (expected sdn_bhd, plt, sole_proprietorship or partnership)",
                         detail);
    case Kind::InvalidFye: return fmt::format("invalid fiscal year end '{}' (expected YYYY or YYYY-MM-DD)", detail);
    case Kind::Negative: return fmt::format("{} cannot be negative", detail);
    case Kind::Persist: return fmt::format("failed to persist evaluation log: {}", detail);
  }
  // Reached only for a kind value outside the four enumerators.
  return "unknown SME triage error";
}

}  // namespace orv::sme
