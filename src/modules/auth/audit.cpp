#include "modules/auth/audit.h"

#include "modules/auth/auth_db.h"

namespace orv::auth {

Result<void, AuthError> record_audit(const AuditEntry& entry) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  std::optional<std::int64_t> role_id;
  if (entry.firm && entry.user && entry.role) {
    auto found = db::query_one(
        *conn, "SELECT id FROM firm_roles WHERE firm_id = ?1 AND user_id = ?2 AND role = ?3",
        [](const db::Statement& row) { return row.get_int(0); }, *entry.firm, *entry.user, *entry.role);
    if (found) {
      role_id = *found;
    } else if (!found.error().is_no_rows()) {
      return unexpected(AuthError::db(found.error()));
    }
  }

  auto inserted = db::execute(*conn,
                              "INSERT INTO audit_trails (client_id, firm_id, user_id, username, role, role_id, "
                              "action, detail) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                              entry.client, entry.firm, entry.user, entry.username, entry.role, role_id,
                              entry.action, entry.detail);
  if (!inserted) return unexpected(AuthError::db(inserted.error()));
  return {};
}

}  // namespace orv::auth
