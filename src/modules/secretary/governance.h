// The governance register of each client company: directors, resolutions,
// share allotments and registers, each a titled entry with an optional detail
// and effective date. The intake writes director entries here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/secretary/secretary_error.h"
#include "records/secretarial.h"

namespace orv::secretary {

using records::GovernanceRecord;

// "director", "resolution", "share_allotment" or "register", byte for byte.
bool is_governance_type(std::string_view type);

// The columns read into a GovernanceRecord, in record order.
inline constexpr std::string_view kGovernanceColumns =
    "id, client_id, record_type, title, detail, effective_date, updated_by, created_at, updated_at";

db::DbResult<GovernanceRecord> governance_record_from_row(const db::Statement& row);

// One client's entries, or every entry, highest id first.
Result<std::vector<GovernanceRecord>, SecretaryError> list_governance_records(std::optional<std::int64_t> client_id);

// A new entry: the title trimmed and required; a blank detail or effective
// date stored as none (the effective date is free text, never checked).
Result<GovernanceRecord, SecretaryError> add_governance_record(const records::GovernanceAddRequest& req);

// Replaces an entry's detail (none or blank clears it) and moves updated_at;
// the updating user goes to the audit row only.
Result<GovernanceRecord, SecretaryError> update_governance_record(std::int64_t record_id,
                                                                  const std::optional<std::string>& detail,
                                                                  std::optional<std::int64_t> updated_by);

}  // namespace orv::secretary
