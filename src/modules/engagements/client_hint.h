// Client particulars read from free text (OCR text, a file name): company
// name, registration number, entity type and financial year end, by fixed
// keyword lists and line limits; and the client created or completed from
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/engagements/engagement_error.h"
#include "records/engagement.h"

namespace orv::engagements {

// Never fails; the name is the fallback (trimmed) when no line names a company.
records::ClientHint parse_client_hint(std::string_view text, std::string_view fallback);

// The first date among the first 80 lines, as YYYY-MM-DD: a line that is only
// a dd/mm/yyyy date (or with "-" or "."), or a line with a month name, a year
// from 1990 to 2099 and a day number.
std::optional<std::string> find_fye_in_text(std::string_view text);

// The text without leading and trailing " ", "." and ":".
std::string_view trim_hint_name(std::string_view text);

// Finds the firm's client of exactly that (trimmed) name and fills only its
// blank registration number, entity type and FYE (no audit row); otherwise
// creates it ("client_auto_create").
Result<records::Client, EngagementError> upsert_client_from_hint(const records::ClientHintRequest& req);

}  // namespace orv::engagements
