/*
 * Lists, grants and withdraws firm roles, with each call on its own connection. Granting checks
 * the role name, then the firm and the user through require_row. It then inserts with a conflict
 * clause and reads the row back by the kFindFirmRole key, so granting a role already held answers
 * the existing row. The audited paths write their audit row last, once the connection's statements
 * have finished. ensure_firm_role shares the lookup key but skips both the checks and the audit.
 */
#include "modules/auth/firm_roles.h"

#include <fmt/format.h>

#include <string>

#include "modules/auth/audit.h"
#include "modules/auth/auth_db.h"

namespace orv::auth {
namespace {

// Reads columns in the order the listing queries select them: id, firm_id, user_id, role,
// created_at.
FirmRole read_firm_role_row(const db::Statement& row) {
  return FirmRole{row.get_int(0), row.get_int(1), row.get_int(2), row.get_text(3), row.get_text(4)};
}

// An exact, case-sensitive match, so "Accountant" is refused.
bool is_firm_role(std::string_view role) { return role == "accountant" || role == "auditor" || role == "secretary"; }

std::int64_t read_id(const db::Statement& row) { return row.get_int(0); }

// Answers NotFound (as `missing`) when the single-row query finds nothing.
Result<void, AuthError> require_row(db::Connection& conn, std::string_view sql, std::int64_t id,
                                    const AuthError& missing) {
  // Only a no-rows failure becomes `missing`; any other query error is still reported as Db.
  auto found = db::query_one(conn, sql, read_id, id);
  if (found) return {};
  if (found.error().is_no_rows()) return unexpected(missing);
  return unexpected(AuthError::db(found.error()));
}

constexpr std::string_view kFindFirmRole =
    "SELECT id FROM firm_roles WHERE firm_id = ?1 AND user_id = ?2 AND role = ?3";

}  // namespace

Result<std::vector<FirmRole>, AuthError> list_firm_roles(std::optional<std::int64_t> firm_id) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  auto roles = firm_id ? db::query_all(*conn,
                                       "SELECT id, firm_id, user_id, role, created_at FROM firm_roles "
                                       "WHERE firm_id = ?1 ORDER BY role, id",
                                       read_firm_role_row, *firm_id)
                       : db::query_all(*conn,
                                       "SELECT id, firm_id, user_id, role, created_at FROM firm_roles "
                                       "ORDER BY firm_id, role",
                                       read_firm_role_row);
  if (!roles) return unexpected(AuthError::db(roles.error()));
  return std::move(*roles);
}

Result<FirmRole, AuthError> assign_firm_role(std::int64_t firm_id, std::int64_t user_id, std::string_view role) {
  if (!is_firm_role(role)) return unexpected(AuthError::unsupported_firm_role(role));
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());

  if (auto firm = require_row(*conn, "SELECT id FROM firms WHERE id = ?1", firm_id, AuthError::firm_not_found(firm_id));
      !firm) {
    return unexpected(firm.error());
  }
  if (auto user = require_row(*conn, "SELECT id FROM users WHERE id = ?1", user_id, AuthError::user_not_found(user_id));
      !user) {
    return unexpected(user.error());
  }
  // DO NOTHING keeps an existing grant, so the call succeeds and the lookups below find the old
  // row with its original created_at.
  if (auto inserted = db::execute(*conn,
                                  "INSERT INTO firm_roles (firm_id, user_id, role) VALUES (?1, ?2, ?3) "
                                  "ON CONFLICT(firm_id, user_id, role) DO NOTHING",
                                  firm_id, user_id, role);
      !inserted) {
    return unexpected(AuthError::db(inserted.error()));
  }
  auto id = db::query_one(*conn, kFindFirmRole, read_id, firm_id, user_id, role);
  if (!id) return unexpected(AuthError::db(id.error()));
  auto created_at = db::query_one(
      *conn, "SELECT created_at FROM firm_roles WHERE id = ?1",
      [](const db::Statement& row) { return row.get_text(0); }, *id);
  if (!created_at) return unexpected(AuthError::db(created_at.error()));

  // conn stays open while record_audit opens its own connection, and every statement on conn has
  // finished by now. With firm, user and role all set, the audit row also stores this grant's id.
  // An audit failure fails the call even though the role row is already stored.
  auto audited = record_audit({.firm = firm_id,
                               .user = user_id,
                               .role = std::string(role),
                               .action = "firm_role_assign",
                               .detail = fmt::format("assigned {} (user #{}) to firm #{}", role, user_id, firm_id)});
  if (!audited) return unexpected(audited.error());
  return FirmRole{*id, firm_id, user_id, std::string(role), *created_at};
}

Result<void, AuthError> remove_firm_role(std::int64_t firm_role_id) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  // An id with no row deletes nothing. The audit row carries only action and detail, with no firm,
  // user or role.
  if (auto deleted = db::execute(*conn, "DELETE FROM firm_roles WHERE id = ?1", firm_role_id); !deleted) {
    return unexpected(AuthError::db(deleted.error()));
  }
  return record_audit({.action = "firm_role_remove", .detail = fmt::format("removed firm role #{}", firm_role_id)});
}

Result<bool, AuthError> ensure_firm_role(std::int64_t firm_id, std::int64_t user_id, std::string_view role) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  // Uses the same key as assign_firm_role's lookup: a found row answers false and nothing is
  // written.
  auto existing = db::query_optional(*conn, kFindFirmRole, read_id, firm_id, user_id, role);
  if (!existing) return unexpected(AuthError::db(existing.error()));
  if (*existing) return false;
  // There is no conflict clause here, so a duplicate added since the check is refused by the
  // table's uniqueness on firm, user and role and answered as Db.
  if (auto inserted =
          db::execute(*conn, "INSERT INTO firm_roles (firm_id, user_id, role) VALUES (?1, ?2, ?3)", firm_id, user_id, role);
      !inserted) {
    return unexpected(AuthError::db(inserted.error()));
  }
  return true;
}

}  // namespace orv::auth
