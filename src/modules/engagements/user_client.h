// Which client company a user belongs to: the client linked to the user, else
// the client of the user's home firm that bears the user's display name. The
// portal answers it to the page; the access rules use it to keep a client
// user to its own company.
#pragma once

#include <cstdint>
#include <optional>

#include "core/result.h"
#include "modules/engagements/engagement_error.h"
#include "records/engagement.h"

namespace orv::engagements {

struct UserClient {
  bool user_exists = false;
  // The linked client (lowest id), else the home firm's client named exactly
  // like the user (lowest id), else none. Never any other client of the firm.
  std::optional<records::Client> client;
};

// A client linked to the user is found even before the user row is read; a
// user without a linked client that does not exist has user_exists false.
Result<UserClient, EngagementError> find_user_client(std::int64_t user_id);

}  // namespace orv::engagements
