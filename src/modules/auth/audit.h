// The audit trail: one row per change the system makes for someone. Every
// module writes it through record_audit; a failed write fails the operation
// that asked for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "modules/auth/auth_error.h"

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

}  // namespace orv::auth
