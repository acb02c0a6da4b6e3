// How the intake operations reach the main database and the audit trail:
// both failures become IntakeError::Auth with the AuthError's text.
#pragma once

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/auth/audit.h"
#include "modules/intake/intake_error.h"

namespace orv::intake {

Result<db::Connection, IntakeError> open_main_db();

// record_audit on its own connection: finish every statement of the caller's
// connection first.
Result<void, IntakeError> write_audit(const auth::AuditEntry& entry);

}  // namespace orv::intake
