// Auditor sign-offs: which client, which auditor, which ledger was audited and
// a note, with the time. A client may have any number.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/engagements/engagement_error.h"
#include "records/engagement.h"

namespace orv::engagements {

using records::SignOff;

db::DbResult<SignOff> read_sign_off_row(const db::Statement& row);

// Stores a sign-off of an existing client by an existing user (the ledger
// path and note trimmed, the note blank as none) with the audit row
// "audit_sign_off". A blank ledger path becomes the pattern of the client's
// ledger files: <ledger folder>/<cleaned company name>_*.db. It does not look
// at the user's role, the client's release or the ledger itself.
Result<SignOff, EngagementError> record_sign_off(const records::SignOffRequest& req);

// One client's sign-offs, or every client's, newest first.
Result<std::vector<SignOff>, EngagementError> list_sign_offs(std::optional<std::int64_t> client_id);

}  // namespace orv::engagements
