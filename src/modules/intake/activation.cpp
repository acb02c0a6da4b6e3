#include "modules/intake/activation.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/text.h"
#include "modules/auth/accounts.h"
#include "modules/auth/settings.h"
#include "modules/engagements/clients.h"
#include "modules/integrations/config.h"
#include "modules/intake/completeness.h"
#include "modules/intake/main_db.h"
#include "modules/secretary/deadlines.h"

namespace orv::intake {
namespace {

constexpr std::size_t kUsernameBaseLength = 24;
constexpr std::string_view kActive = "active";
constexpr std::string_view kIncomplete = "incomplete";

Result<void, IntakeError> write_status(db::Connection& conn, std::int64_t client_id, std::string_view status) {
  auto updated = db::execute(conn, "UPDATE clients SET status = ?1 WHERE id = ?2", status, client_id);
  if (!updated) return unexpected(IntakeError::db(updated.error()));
  return {};
}

// The first user name no account has yet.
Result<std::string, IntakeError> free_username(db::Connection& conn, std::string_view base) {
  for (int n = 1; n <= kUsernameCandidates; ++n) {
    std::string candidate = username_candidate(base, n);
    auto taken = db::query_optional(
        conn, "SELECT id FROM users WHERE username = ?1", [](const db::Statement& row) { return row.get_int(0); },
        candidate);
    if (!taken) return unexpected(IntakeError::db(taken.error()));
    if (!*taken) return candidate;
  }
  return unexpected(IntakeError::auth(std::string("could not allocate a unique username for the auto-created client")));
}

// Shown when the setting holds a value no account can take (one stored
// before the setting was checked), with the account password rule's text.
std::string login_password_refused_text(std::string_view reason) {
  return fmt::format("The client's login waits for the setting '{}': the value stored there is refused ({}); set a "
                     "new one in Admin \u2192 Integrations, then upload again (files already stored are not stored "
                     "twice).",
                     auth::kClientInitialPasswordKey, reason);
}

// Shown when making the login failed otherwise, with the error's text.
std::string login_failed_text(std::string_view reason) {
  return fmt::format("The client's login could not be made ({}): the documents are filed; upload again once that "
                     "is mended (files already stored are not stored twice).",
                     reason);
}

}  // namespace

std::string username_base(std::string_view client_name) {
  // One character per Unicode scalar value: after the lossy decoding every
  // byte that does not continue a sequence starts one.
  const std::string decoded = lossy_utf8(client_name);
  std::string mapped;
  for (unsigned char byte : decoded) {
    if ((byte & 0xC0) == 0x80) continue;
    if (byte >= 'A' && byte <= 'Z') {
      mapped.push_back(static_cast<char>(byte - 'A' + 'a'));
    } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
      mapped.push_back(static_cast<char>(byte));
    } else {
      mapped.push_back('_');
    }
  }
  const auto first = mapped.find_first_not_of('_');
  if (first == std::string::npos) return "client";
  const auto last = mapped.find_last_not_of('_');
  // The cut follows the trimming, so a base may end in "_".
  return mapped.substr(first, std::min(last - first + 1, kUsernameBaseLength));
}

std::string username_candidate(std::string_view base, int n) {
  if (n <= 1) return std::string(base);
  return fmt::format("{}_{}", base, n);
}

Result<bool, IntakeError> deadlines_exist(db::Connection& conn, std::int64_t client_id) {
  auto exists = db::query_one(
      conn, "SELECT EXISTS(SELECT 1 FROM filing_deadlines WHERE client_id = ?1)",
      [](const db::Statement& row) { return row.get_int(0) != 0; }, client_id);
  if (!exists) return unexpected(IntakeError::db(exists.error()));
  return *exists;
}

Result<ClientLogin, IntakeError> ensure_client_login(std::int64_t client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto client = engagements::fetch_client(*conn, client_id);
  if (!client) return unexpected(IntakeError::from(std::move(client.error())));

  auto linked = db::query_optional(
      *conn, "SELECT linked_user_id FROM clients WHERE id = ?1",
      [](const db::Statement& row) { return row.get_opt_int(0); }, client_id);
  if (!linked) return unexpected(IntakeError::db(linked.error()));
  if (*linked && **linked) return ClientLogin{};

  auto username = free_username(*conn, username_base(client->name));
  if (!username) return unexpected(std::move(username.error()));
  // The first password comes only from the settings store: there is no
  // built-in one, and it never reaches an audit row or an answer.
  auto password = integrations::require_setting(auth::kClientInitialPasswordKey);
  if (!password && password.error().kind == integrations::IntegrationError::Kind::MissingConfig) {
    return ClientLogin{.created = std::nullopt, .pending = std::string(kLoginPendingText)};
  }
  if (!password) return unexpected(IntakeError::auth(password.error().display()));

  auto user = auth::create_user({.username = std::move(*username),
                                 .password = std::move(*password),
                                 .displayName = client->name,
                                 .email = client->email,
                                 .role = "client",
                                 .firmId = client->firmId});
  // Only a value stored before the setting was checked can be too short.
  if (!user && user.error().kind == auth::AuthError::Kind::PasswordTooShort) {
    return ClientLogin{.created = std::nullopt, .pending = login_password_refused_text(user.error().display())};
  }
  if (!user) return unexpected(IntakeError::auth(user.error()));

  auto link = db::execute(*conn, "UPDATE clients SET linked_user_id = ?1 WHERE id = ?2", user->id, client_id);
  if (!link) {
    // An unlinked login would be made a second time by the next try.
    (void)db::execute(*conn, "DELETE FROM users WHERE id = ?1", user->id);
    return unexpected(IntakeError::db(link.error()));
  }
  return ClientLogin{.created = std::move(*user), .pending = std::nullopt};
}

Result<records::IntakeClientStatus, IntakeError> update_intake_status(std::int64_t client_id,
                                                                      std::optional<std::int64_t> user_id,
                                                                      std::optional<std::string> role) {
  auto report = check_intake_completeness(client_id);
  if (!report) return unexpected(std::move(report.error()));
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(IntakeError::from(std::move(client.error())));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));

  records::IntakeClientStatus state{.clientId = client_id,
                                    .name = client->name,
                                    .status = {},
                                    .complete = report->complete,
                                    .missing = unmet_checklist_keys(report->items),
                                    .accountCreated = false,
                                    .deadlinesSeeded = false,
                                    .loginPending = std::nullopt};

  if (!report->complete) {
    if (auto written = write_status(*conn, client_id, kIncomplete); !written) return unexpected(written.error());
    auto audited = write_audit({.firm = client->firmId,
                                .client = client_id,
                                .user = user_id,
                                .role = role,
                                .action = "intake_incomplete",
                                .detail = fmt::format("client '{}' intake incomplete \u2014 missing: {}",
                                                      client->name, fmt::join(state.missing, ", "))});
    if (!audited) return unexpected(std::move(audited.error()));
    state.status = kIncomplete;
    return state;
  }

  if (auto written = write_status(*conn, client_id, kActive); !written) return unexpected(written.error());
  // Whatever keeps the login from being made, the documents are filed and the
  // client is active: the rest of the activation goes on, and the login
  // follows on the first evaluation after the cause is mended.
  auto login = ensure_client_login(client_id);
  if (!login) {
    state.loginPending = login_failed_text(login.error().display());
  } else if (login->pending) {
    state.loginPending = std::move(login->pending);
  } else if (const auto& user = login->created) {
    state.accountCreated = true;
    // The login exists and is linked whether or not this row is written.
    (void)auth::record_audit({.firm = client->firmId,
                              .client = client_id,
                              .user = user->id,
                              .username = user->username,
                              .role = "client",
                              .action = "client_account_auto_created",
                              .detail = fmt::format("login created for '{}' after complete intake", client->name)});
  }
  auto has_deadlines = deadlines_exist(*conn, client_id);
  if (!has_deadlines) return unexpected(std::move(has_deadlines.error()));
  if (!*has_deadlines && client->fye) {
    // A failed seeding only leaves the client without deadlines for now: the
    // secretary can seed them once the client's particulars allow it.
    auto seeded = secretary::seed_deadlines(client_id);
    state.deadlinesSeeded = seeded && *seeded > 0;
  }

  auto audited = write_audit({.firm = client->firmId,
                              .client = client_id,
                              .user = user_id,
                              .role = role,
                              .action = "intake_complete",
                              .detail = fmt::format("client '{}' intake complete ({})", client->name,
                                                    fmt::join(present_checklist_keys(report->items), ", "))});
  if (!audited) return unexpected(std::move(audited.error()));
  state.status = kActive;
  return state;
}

}  // namespace orv::intake
