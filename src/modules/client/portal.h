// Which client company a user of the portal belongs to, and the link that
// ties a user to a client.
#pragma once

#include <cstdint>
#include <optional>

#include "core/result.h"
#include "modules/client/client_error.h"
#include "records/engagement.h"

namespace orv::client {

// The client linked to the user (lowest id), else the client of the user's
// home firm whose name equals the user's display name exactly, else none.
// The user's role plays no part.
Result<std::optional<records::Client>, ClientError> find_client_for_user(std::int64_t user_id);

// Links the client to the user, replacing any earlier link, with the audit
// row "client_link"; answers the client read back. The user's role is not
// looked at; a user id that names nobody fails on the foreign key.
Result<records::Client, ClientError> link_client_to_user(std::int64_t client_id, std::int64_t user_id);

}  // namespace orv::client
