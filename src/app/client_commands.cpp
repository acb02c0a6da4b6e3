// The client portal: the signed-in user's client, the portal link, the
// dashboard, the client's own upload, the AI review of its engagement, and
// the invite mailed to a client.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/commands.h"
#include "app/document_dialogs.h"
#include "app/refusals.h"
#include "app/scope.h"
#include "modules/auth/accounts.h"
#include "modules/auth/auth_db.h"
#include "modules/auth/audit.h"
#include "modules/auth/email_log.h"
#include "modules/client/dashboard.h"
#include "modules/client/portal.h"
#include "modules/client/upload.h"
#include "modules/client/validation_prompt.h"
#include "modules/engagements/clients.h"
#include "modules/integrations/ai_connectors.h"
#include "modules/integrations/mail.h"

namespace orv::app {
namespace {

using records::Client;
using Id = std::int64_t;
using Text = std::string;

// A client user asks only for itself (its registry mark); staff may look up
// any user, but are answered only a client of their own firms.
Result<std::optional<Client>, std::string> client_for_user(Call& call, Id user_id) {
  auto found = client::find_client_for_user(user_id);
  if (!found) return unexpected(found.error().display());
  if (!*found) return std::nullopt;
  auto scope = CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  const Client& client = **found;
  if (!scope->reaches(ClientRef{client.id, client.firmId})) return unexpected(scope->refusal(client.id));
  return std::move(*found);
}

// The portal opens the lowest linked client of a user, so linking a staff
// account or another firm's client user would show that user a company that
// is not its own. Only a client account of one of the caller's firms (home
// firm or firm role) is linked; an admin links any client account.
Result<Client, std::string> link_client(Call& call, Id client_id, Id user_id) {
  auto scope = CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  const auto refused = [&] {
    return scope->reaches_all() ? refusal::user_not_client_account(user_id)
                                : refusal::user_not_client_of_your_firms(user_id);
  };
  {
    auto conn = auth::open_auth_db();
    if (!conn) return unexpected(conn.error().display());
    auto role = db::query_optional(
        *conn, "SELECT role FROM users WHERE id = ?1", [](const db::Statement& row) { return row.get_text(0); },
        user_id);
    if (!role) return unexpected(auth::AuthError::db(role.error()).display());
    if (*role != "client") return unexpected(refused());
  }
  if (!scope->reaches_all()) {
    auto firms = auth::list_user_firms(user_id);
    if (!firms) return unexpected(firms.error().display());
    if (std::ranges::none_of(*firms, [&](const auth::Firm& f) { return scope->reaches_firm(f.id); })) {
      return unexpected(refused());
    }
  }
  auto linked = client::link_client_to_user(client_id, user_id);
  if (!linked) return unexpected(linked.error().display());
  return std::move(*linked);
}

Result<client::ClientDashboard, client::ClientError> dashboard(Call& call, Id client_id) {
  return client::build_client_dashboard(client_id, call.today());
}

Result<records::ClientUploadResult, std::string> upload(Call& call, Id client_id, Id user_id) {
  auto path = choose_document(call, "Choose a document to upload (PDF, Excel, or scanned image)");
  if (!path) return unexpected(std::move(path.error()));
  auto uploaded = client::upload_client_document(client_id, user_id, *path);
  if (!uploaded) return unexpected(uploaded.error().display());
  return std::move(*uploaded);
}

// The other modules' errors are answered as they come, not wrapped.
Result<Text, std::string> validate(Call& call, Id client_id, const Text& provider) {
  auto dashboard = client::build_client_dashboard(client_id, call.today());
  if (!dashboard) return unexpected(dashboard.error().display());
  const std::string prompt = client::client_validation_prompt(*dashboard);
  Result<std::string, integrations::IntegrationError> reply = unexpected(integrations::IntegrationError{});
  if (provider == "groq") {
    reply = integrations::chat_completion(prompt, "llama-3.1-8b-instant");
  } else if (provider == "hf") {
    reply = integrations::model_inference(prompt, "gpt2");
  } else {
    return unexpected(fmt::format("unsupported validation provider '{}'", provider));
  }
  if (!reply) return unexpected(reply.error().display());
  auto audited = auth::record_audit({.client = client_id,
                                     .action = "client_validate",
                                     .detail = fmt::format("{} AI validation of client engagement", provider)});
  if (!audited) return unexpected(audited.error().display());
  return std::move(*reply);
}

// Mails the invite to the client's stored address, then logs and audits it.
// Each failure is answered as its own module's text.
Result<Text, std::string> send_invite(Id client_id) {
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(client.error().display());
  if (!client->email || client->email->empty()) return unexpected(std::string("this client has no email address set"));
  const std::string& address = *client->email;
  auto firm = auth::firm_name(client->firmId);
  if (!firm) return unexpected(firm.error().display());
  const std::string signer = firm->value_or("Orvelline");
  if (auto sent = integrations::send_invite_email(address, client->name, signer); !sent) {
    return unexpected(sent.error().display());
  }
  auto logged =
      auth::log_email(client_id, "invite", address, integrations::invite_subject(client->name), "sent", std::nullopt);
  if (!logged) return unexpected(logged.error().display());
  auto audited = auth::record_audit({.client = client_id,
                                     .action = "invite_sent",
                                     .detail = fmt::format("invite emailed to client #{} ({})", client_id, address)});
  if (!audited) return unexpected(audited.error().display());
  return fmt::format("Invite emailed to {}", address);
}

}  // namespace

void add_client_commands(Registry& r) {
  r.add(sync("cli_client_for_user", access::signed_in, client_for_user, arg<Id>("userId").own_user_if_client()));
  r.add(sync("cli_dashboard", access::staff_in_scope_or_own_client, dashboard, arg<Id>("clientId").in_scope()));
  r.add(sync("cli_link_client", access::staff_in_scope, link_client, arg<Id>("clientId").in_scope(),
             arg<Id>("userId")));
  r.add(async("cli_upload", access::staff_in_scope_or_own_client, upload, arg<Id>("clientId").in_scope(),
              arg<Id>("userId").acting_user()));
  r.add(async("cli_validate", access::staff_in_scope_or_own_client, validate, arg<Id>("clientId").in_scope(),
              arg<Text>("provider")));
  r.add(sync("send_invite", access::staff_in_scope_or_own_client, send_invite, arg<Id>("clientId").in_scope())
            .waits_outside());
}

}  // namespace orv::app
