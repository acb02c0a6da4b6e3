/*
 * Routes the intake's database opening and audit writes through the auth module, turning either
 * failure into an IntakeError of kind Auth that carries the AuthError's text.
 */
#include "modules/intake/main_db.h"

#include "modules/auth/auth_db.h"

namespace orv::intake {

Result<db::Connection, IntakeError> open_main_db() {
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(IntakeError::auth(conn.error()));
  return std::move(*conn);
}

Result<void, IntakeError> write_audit(const auth::AuditEntry& entry) {
  if (auto written = auth::record_audit(entry); !written) return unexpected(IntakeError::auth(written.error()));
  return {};
}

}  // namespace orv::intake
