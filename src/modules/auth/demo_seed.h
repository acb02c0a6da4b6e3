// The demonstration practice that a new installation can be tried with: two
// firms, one user per role, firm roles, four clients with document records,
// the client user's link and three filing deadlines.
#pragma once

#include "core/result.h"
#include "modules/auth/auth_error.h"
#include "records/account.h"

namespace orv::auth {

using records::SeedSummary;

// Settings that hold the demo passwords; nothing is written while either is
// absent or empty.
inline constexpr std::string_view kDemoAdminPasswordKey = "demo.admin_password";
inline constexpr std::string_view kDemoUserPasswordKey = "demo.user_password";

// Inserts every demo row that is not there yet, found again by its natural
// key, so it can run any number of times; rows changed by hand stay as they
// are. Answers the number of demo firms (2) and of users this run inserted.
// Writes no audit row.
Result<SeedSummary, AuthError> seed_demo_data();

}  // namespace orv::auth
