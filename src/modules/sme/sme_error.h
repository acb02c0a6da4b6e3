// The one error of the SME audit-exemption triage, with its display texts.
#pragma once

#include <string>

namespace orv::sme {

struct SmeTriageError {
  enum class Kind {
    UnsupportedEntityType,  // detail: the entity text, lower-cased
    InvalidFye,             // detail: the FYE text as sent
    Negative,               // detail: "revenue" or "total assets"
    Persist,                // detail: the database's text
  };
  Kind kind;
  std::string detail = {};

  std::string display() const;
};

}  // namespace orv::sme
