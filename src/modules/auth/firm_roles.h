// Firm roles: which user works for which firm as accountant, auditor or
// secretary. A user may hold each role at most once per firm.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "modules/auth/auth_error.h"
#include "records/account.h"

namespace orv::auth {

using records::FirmRole;

// With a firm id: that firm's roles by role name, oldest first within a role.
// Without: every firm's roles, firm by firm in the order of firm ids.
Result<std::vector<FirmRole>, AuthError> list_firm_roles(std::optional<std::int64_t> firm_id);

// Gives the user the role on the firm (kept as it is when already held) and
// writes the audit row "firm_role_assign". The role must be exactly
// "accountant", "auditor" or "secretary" (checked before the database is
// opened); then the firm and the user must exist, in that order.
Result<FirmRole, AuthError> assign_firm_role(std::int64_t firm_id, std::int64_t user_id, std::string_view role);

// Deletes the firm role (an unknown id deletes nothing and still succeeds) and
// writes the audit row "firm_role_remove".
Result<void, AuthError> remove_firm_role(std::int64_t firm_role_id);

// Adds the firm role when it is missing, for the intake's linking of uploaders:
// true when a row was added, false when it was there. No checks of its own
// (the table's constraints refuse bad input as Db) and no audit row.
Result<bool, AuthError> ensure_firm_role(std::int64_t firm_id, std::int64_t user_id, std::string_view role);

}  // namespace orv::auth
