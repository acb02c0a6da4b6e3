// The client register, documents and OCR, the particulars parser and the
// auditor's sign-offs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/page_paths.h"
#include "app/scope.h"
#include "modules/auth/auth_db.h"
#include "modules/engagements/client_hint.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/documents.h"
#include "modules/engagements/ocr.h"
#include "modules/engagements/sign_offs.h"
#include "records/engagement.h"

namespace orv::app {
namespace {

using records::Client;
using records::SignOffRequest;
using Id = std::int64_t;
using Text = std::string;
using OptionalId = std::optional<std::int64_t>;
using OptionalText = std::optional<std::string>;

// The client's id and firm, the pair keep_reached judges each listed client by.
ClientRef ref_of(const Client& client) { return {client.id, client.firmId}; }

// Staff other than an admin see only the clients of their firms, looked up on
// the listing's connection. Should the database not open, the lookup and the
// listing each open it and report the failure as their own.
Result<std::vector<Client>, std::string> list_clients(Call& call, OptionalId firm) {
  auto conn = auth::open_auth_db();
  // With a connection the scope is looked up on it; without one, CallerScope opens its own and
  // reports its own failure.
  auto scope = conn ? CallerScope::of(call, *conn) : CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  // fetch_clients reuses the open connection; list_clients opens the database itself.
  auto clients = conn ? engagements::fetch_clients(*conn, firm) : engagements::list_clients(firm);
  if (!clients) return unexpected(clients.error().display());
  // Narrows the list to the clients the caller's scope reaches, judging each by ref_of.
  keep_reached(*scope, *clients, ref_of);
  return std::move(*clients);
}

Result<std::vector<records::SignOff>, std::string> list_sign_offs(Call& call, OptionalId client) {
  // Each sign-off is kept or dropped by its clientId against the caller's scope.
  return rows_in_scope(call, engagements::list_sign_offs(client), [](const records::SignOff& s) { return s.clientId; });
}

Result<records::ClientDocumentStats, std::string> client_stats(Call& call) {
  // Every per-client count is kept or dropped by its clientId.
  return rows_in_scope(call, engagements::client_document_stats(),
                       [](const records::ClientDocumentCount& c) { return c.clientId; });
}

records::ClientHint parse_hint(const Text& text, const Text& fallback) {
  return engagements::parse_client_hint(text, fallback);
}

Result<Text, std::string> ocr_image(const Text& path) {
  // The path is checked before OCR runs, so a file inside the program's data or over the size cap
  // is never read.
  if (auto checked = check_document_source(path); !checked) return unexpected(std::move(checked.error()));
  auto text = engagements::run_tesseract_ocr(path);
  if (!text) return unexpected(text.error().display());
  return std::move(*text);
}

}  // namespace

void add_engagement_commands(Registry& r) {
  // The list commands are staff_filtered and drop rows in their handlers, while in_scope marks
  // name a client that is checked before the handler runs.
  r.add(sync("eng_list_clients", access::staff_filtered, list_clients, arg<OptionalId>("firmId")));
  r.add(sync("eng_create_client", access::staff_in_scope, engagements::create_client,
             arg<records::CreateClientRequest>("req").acting_firm(&records::CreateClientRequest::firmId)));
  r.add(sync("eng_update_client", access::staff_in_scope_or_own_client, engagements::update_client_email,
             arg<Id>("clientId").in_scope(), arg<OptionalText>("email")));
  r.add(sync("eng_upsert_client_from_parse", access::staff_in_scope, engagements::upsert_client_from_hint,
             arg<records::ClientHintRequest>("req").acting_firm(&records::ClientHintRequest::firmId)));
  r.add(sync("eng_parse_hint", access::staff_in_scope, parse_hint, arg<Text>("text"), arg<Text>("fallback")));
  // The path is checked again inside ocr_image, whichever way the call is queued.
  r.add(sync("eng_ocr_image", access::staff_in_scope, ocr_image, arg<Text>("path")).waits_outside());
  r.add(sync("eng_list_documents", access::staff_in_scope, engagements::list_documents,
             arg<Id>("clientId").in_scope()));
  // The request's auditorUserId must be the signed-in user and its clientId in scope, both checked
  // before record_sign_off runs.
  r.add(sync("eng_sign_off", access::auditor_in_scope, engagements::record_sign_off,
             arg<SignOffRequest>("req")
                 .acting_user(&SignOffRequest::auditorUserId)
                 .in_scope(&SignOffRequest::clientId)));
  r.add(sync("eng_list_sign_offs", access::staff_filtered, list_sign_offs, arg<OptionalId>("clientId")));
  // Takes no arguments; the scope filter in client_stats alone narrows the counts.
  r.add(sync("eng_client_stats", access::staff_filtered, client_stats));
}

}  // namespace orv::app
