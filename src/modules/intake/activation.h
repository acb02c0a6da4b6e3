// A client's status after documents were filed for it: "active" with a
// complete checklist (which also gives the client its own login and, once,
// its filing deadlines), "incomplete" otherwise. Both outcomes go to the audit
// trail under the client's id, so the client's portal timeline shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/intake/intake_error.h"
#include "records/account.h"
#include "records/engagement.h"

namespace orv::intake {

// How many user names a client login may try: the base, then base_2 up to
// base_999.
inline constexpr int kUsernameCandidates = 999;

// The user name a client login starts from: the name's ASCII letters
// lower-cased and digits kept, every other character "_", outer "_" removed,
// cut to 24 characters; "client" when nothing is left.
std::string username_base(std::string_view client_name);

// Candidate n (1 to kUsernameCandidates): the base itself, then "{base}_{n}".
std::string username_candidate(std::string_view base, int n);

// Writes the client's status from its checklist and answers the new state.
// The user and role are whoever filed the documents; they go into the audit
// rows. The status is written first and stays when a later step fails. A
// complete client whose login cannot be made yet, for whatever reason, is
// still "active" with its deadlines seeded, and loginPending says why; the
// first complete evaluation after the cause is gone makes the login.
Result<records::IntakeClientStatus, IntakeError> update_intake_status(std::int64_t client_id,
                                                                      std::optional<std::int64_t> user_id,
                                                                      std::optional<std::string> role);

// What ensure_client_login did: made a login, found one linked already (both
// empty), or made none because client.initial_password is unset or no account
// could take it (`pending` says which, never with the password in it).
struct ClientLogin {
  std::optional<records::User> created;
  std::optional<std::string> pending;
};

// Shown on the status of a complete client whose login waits for the setting.
inline constexpr std::string_view kLoginPendingText =
    "The client's login waits for the setting 'client.initial_password': set it in Admin \u2192 Integrations, "
    "then upload again (files already stored are not stored twice).";

// Creates the client's own login (role client, its first password the setting
// client.initial_password, never shown or logged) and links it to the client.
// An unset setting, or one no account can take, is no failure: the documents
// are filed and the login is made by the first status update after the
// setting is mended. Other failures are errors; a login whose link cannot be
// written is removed again, so a later try makes only one.
Result<ClientLogin, IntakeError> ensure_client_login(std::int64_t client_id);

// Whether the client has any filing deadline.
Result<bool, IntakeError> deadlines_exist(db::Connection& conn, std::int64_t client_id);

}  // namespace orv::intake
