/*
 * The main database is the auth module's database: connections and audit entries both come from
 * the auth module, and its errors are wrapped as Kind::Auth carrying the AuthError's text.
 */
#include "modules/engagements/main_db.h"

#include "modules/auth/auth_db.h"

namespace orv::engagements {

Result<db::Connection, EngagementError> open_main_db() {
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(EngagementError::auth(conn.error()));
  return std::move(*conn);
}

Result<void, EngagementError> write_audit(const auth::AuditEntry& entry) {
  // record_audit takes no connection of ours, so the entry is written independently of any
  // statement the caller has open.
  if (auto written = auth::record_audit(entry); !written) return unexpected(EngagementError::auth(written.error()));
  return {};
}

}  // namespace orv::engagements
