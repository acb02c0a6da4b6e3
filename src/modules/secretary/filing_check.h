// Having an outside AI service look over a filing's fields: it answers PASS or
// the fields that are missing or wrong. The answer is passed on, not kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/secretary/secretary_error.h"
#include "records/secretarial.h"

namespace orv::secretary {

struct FilingForCheck {
  records::Filing filing;
  std::string client_name;
};

// The filing and its client's name; an id that names no filing is the no-row
// error.
Result<FilingForCheck, SecretaryError> filing_for_validation(std::int64_t filing_id);

// The prompt: the client, the filing type and status, and the payload as
// indented JSON with its keys in byte order.
std::string filing_validation_prompt(const records::Filing& filing, std::string_view client_name);

// The whole check: the filing is read first, then the provider ("groq" or
// "hf", byte for byte) chosen and asked; the reply is answered as it came,
// once its audit row is written. Errors are the display texts of the
// failing step.
Result<std::string, std::string> validate_filing(std::int64_t filing_id, const std::string& provider);

}  // namespace orv::secretary
