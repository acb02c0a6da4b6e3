// Statutory filings of client companies (SSM annual return, LHDN tax return,
// EPF/SOCSO contributions) on their road draft -> submitted -> confirmed, each
// with a free JSON object of its fields. Read by the client portal, the
// deadline status and the confirmation mail and AI check.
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

using records::Filing;

// The three filing types and the three statuses, compared byte for byte.
bool is_filing_type(std::string_view type);
bool is_filing_status(std::string_view status);

// The stored text of a payload: an object as compact JSON with its members in
// ascending key bytes at every depth; any other value as "{}".
std::string payload_text(const records::JsonValue& payload);

// The columns read into a Filing, in record order.
inline constexpr std::string_view kFilingColumns =
    "id, client_id, filing_type, status, payload, submitted_by, submitted_at, confirmed_at, created_at";

// One row of kFilingColumns; a payload that is not JSON fails the read with
// the column-type text.
db::DbResult<Filing> filing_from_row(const db::Statement& row);

// One filing on a connection the caller holds; none is the no-row error.
db::DbResult<Filing> load_filing(db::Connection& conn, std::int64_t filing_id);

// One client's filings, or every filing, highest id first.
Result<std::vector<Filing>, SecretaryError> list_filings(std::optional<std::int64_t> client_id);

// Inserts a filing (no id) or updates the payload, status and stamps of one
// (the stored client, type and submitter stay), then answers it read back.
Result<Filing, SecretaryError> save_filing(const records::FilingSaveRequest& req);

// Marks a filing confirmed from any status, stamping confirmed_at anew.
Result<Filing, SecretaryError> confirm_filing(std::int64_t filing_id, std::optional<std::int64_t> secretary_id);

// The audit row of a saved or confirmed filing. A failed write is ignored:
// the filing is already saved and is answered all the same.
void log_filing_action(std::int64_t client_id, std::string_view filing_type, std::string_view status,
                       std::optional<std::int64_t> user_id);

}  // namespace orv::secretary
