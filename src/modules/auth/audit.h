// The audit trail: one row per change the system makes for someone. Every
// module writes it through record_audit; a failed write fails the operation
// that asked for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "records/account.h"

namespace orv::auth {

// One row to write. Fields follow the order of the operation's parameters, so
// designated initialisers read naturally:
//   record_audit({.client = id, .action = "client_update", .detail = text});
struct AuditEntry {
  std::optional<std::int64_t> firm{};
  std::optional<std::int64_t> client{};
  std::optional<std::int64_t> user{};
  std::optional<std::string> username{};
  std::optional<std::string> role{};
  std::string action{};  // snake_case action word
  std::string detail{};  // one line; never a secret
};

// Opens its own connection (the caller may hold one: finish or drop every
// statement first). With firm, user and role all given, the matching firm-role
// row's id is stored with the row.
Result<void, AuthError> record_audit(const AuditEntry& entry);

// One listed row (declared with the command records); the client and firm-role
// references are not part of it.
using AuditTrailEntry = records::AuditTrailEntry;

// Filters of the admin listing. A present filter counts also when empty: an
// empty role selects only rows whose role is the empty text.
struct AuditFilter {
  std::optional<std::int64_t> firm{};
  std::optional<std::string> role{};
  std::optional<std::string> action{};
};

// Newest first, at most 500 rows.
Result<std::vector<AuditTrailEntry>, AuthError> list_audit_trails(const AuditFilter& filter);

// One client's rows, newest first, at most 300.
Result<std::vector<AuditTrailEntry>, AuthError> list_client_audit_trail(std::int64_t client_id);

// Reads the row of the listing queries (id, user_id, username, action, detail,
// created_at, role, firm_id).
AuditTrailEntry read_audit_row(const db::Statement& row);

}  // namespace orv::auth
