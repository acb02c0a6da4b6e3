// The audit row of a change to a client's review, release or figures: the
// client's firm and id, the acting user and the role it acts in, no user name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/auth/auth_error.h"
#include "records/engagement.h"

namespace orv::preview {

// Who saves, confirms or releases, as the audit trail records them.
struct Reviewer {
  std::int64_t user_id = 0;
  std::string_view role;
};

Result<void, auth::AuthError> record_review_audit(const records::Client& client, const Reviewer& reviewer,
                                                  std::string_view action, std::string detail);

}  // namespace orv::preview
