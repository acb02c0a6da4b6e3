/*
 * Writes one audit row for a reviewer's action on a client through the auth audit trail and hands
 * back that call's result unchanged.
 */
#include "modules/preview/review_audit.h"

#include <optional>

#include "modules/auth/audit.h"

namespace orv::preview {

Result<void, auth::AuthError> record_review_audit(const records::Client& client, const Reviewer& reviewer,
                                                  std::string_view action, std::string detail) {
  // The role view is copied into an owned string, and the user name is left empty, so only the
  // user id identifies who acted.
  return auth::record_audit({.firm = client.firmId,
                             .client = client.id,
                             .user = reviewer.user_id,
                             .username = std::nullopt,
                             .role = std::string(reviewer.role),
                             .action = std::string(action),
                             .detail = std::move(detail)});
}

}  // namespace orv::preview
