// How the engagements operations reach the main database and the audit
// trail: both failures become EngagementError::Auth at once.
#pragma once

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/auth/audit.h"
#include "modules/engagements/engagement_error.h"

namespace orv::engagements {

Result<db::Connection, EngagementError> open_main_db();

// record_audit on its own connection: finish every statement of the caller's
// connection first.
Result<void, EngagementError> write_audit(const auth::AuditEntry& entry);

}  // namespace orv::engagements
