/*
 * Writes audit rows to the main database and lists them, newest first, either through optional
 * filters or by client. record_audit looks up the matching firm role id only when firm, user and
 * role are all given, then inserts the entry. Both listings select the columns in kListHead's
 * order, which read_audit_row reads by position.
 */
#include "modules/auth/audit.h"

#include "modules/auth/auth_db.h"

namespace orv::auth {
namespace {

constexpr std::string_view kListHead =
    "SELECT id, user_id, username, action, detail, created_at, role, firm_id FROM audit_trails";

}  // namespace

Result<void, AuthError> record_audit(const AuditEntry& entry) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  std::optional<std::int64_t> role_id;
  if (entry.firm && entry.user && entry.role) {
    // When no firm role matches, the result is none rather than an error, and role_id stays NULL.
    auto found = db::query_optional(
        *conn, "SELECT id FROM firm_roles WHERE firm_id = ?1 AND user_id = ?2 AND role = ?3",
        [](const db::Statement& row) { return row.get_int(0); }, *entry.firm, *entry.user, *entry.role);
    if (!found) return unexpected(AuthError::db(found.error()));
    role_id = *found;
  }

  // The eight values bind in order to ?1 through ?8, and each absent optional binds NULL.
  auto inserted = db::execute(
      *conn,
      "INSERT INTO audit_trails (client_id, firm_id, user_id, username, role, role_id, "
      "action, detail) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      entry.client, entry.firm, entry.user, entry.username, entry.role, role_id, entry.action, entry.detail);
  if (!inserted) return unexpected(AuthError::db(inserted.error()));
  return {};
}

AuditTrailEntry read_audit_row(const db::Statement& row) {
  // Designated initialisers follow the struct's field order, so the column indexes jump:
  // created_at is column 5, and role and firm_id are 6 and 7.
  return {.id = row.get_int(0),
          .userId = row.get_opt_int(1),
          .username = row.get_opt_text(2),
          .action = row.get_text(3),
          .detail = row.get_opt_text(4),
          .role = row.get_opt_text(6),
          .firmId = row.get_opt_int(7),
          .createdAt = row.get_text(5)};
}

Result<std::vector<AuditTrailEntry>, AuthError> list_audit_trails(const AuditFilter& filter) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  // Only fixed condition texts are appended; the values go in as parameters,
  // bound in the order their placeholders were appended.
  std::string sql(kListHead);
  // An always-true condition lets every filter begin with AND.
  sql += " WHERE 1 = 1";
  // Bare ? placeholders are numbered by position, so if only role and action are set they become
  // ?1 and ?2, which matches the ++index binds below.
  if (filter.firm) sql += " AND firm_id = ?";
  if (filter.role) sql += " AND role = ?";
  if (filter.action) sql += " AND action = ?";
  sql += " ORDER BY id DESC LIMIT 500";

  auto stmt = conn->prepare(sql);
  if (!stmt) return unexpected(AuthError::db(stmt.error()));
  int index = 0;
  if (filter.firm) stmt->bind(++index, *filter.firm);
  if (filter.role) stmt->bind(++index, *filter.role);
  if (filter.action) stmt->bind(++index, *filter.action);

  std::vector<AuditTrailEntry> rows;
  for (;;) {
    auto more = stmt->step();
    if (!more) return unexpected(AuthError::db(more.error()));
    // When the rows run out, the collected rows are returned, which is an empty vector if none
    // matched.
    if (!*more) return rows;
    rows.push_back(read_audit_row(*stmt));
  }
}

Result<std::vector<AuditTrailEntry>, AuthError> list_client_audit_trail(std::int64_t client_id) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  // The client listing applies no other filter and keeps at most 300 rows, against 500 for the
  // filtered listing.
  auto rows =
      db::query_all(*conn, std::string(kListHead) + " WHERE client_id = ?1 ORDER BY id DESC LIMIT 300",
                    read_audit_row, client_id);
  if (!rows) return unexpected(AuthError::db(rows.error()));
  return std::move(*rows);
}

}  // namespace orv::auth
