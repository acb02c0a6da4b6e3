// The client register, documents and OCR, the particulars parser and the
// auditor's sign-offs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/scope.h"
#include "modules/engagements/clients.h"
#include "records/engagement.h"

namespace orv::app {
namespace {

using records::Client;
using Id = std::int64_t;
using OptionalId = std::optional<std::int64_t>;
using OptionalText = std::optional<std::string>;

ClientRef ref_of(const Client& client) { return {client.id, client.firmId}; }

// Staff other than an admin see only the clients of their firms.
Result<std::vector<Client>, std::string> list_clients(Call& call, OptionalId firm) {
  auto scope = CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  auto clients = engagements::list_clients(firm);
  if (!clients) return unexpected(clients.error().display());
  keep_reached(*scope, *clients, ref_of);
  return std::move(*clients);
}

}  // namespace

void add_engagement_commands(Registry& r) {
  r.add(sync("eng_list_clients", access::staff_filtered, list_clients, arg<OptionalId>("firmId")));
  r.add(sync("eng_create_client", access::staff_in_scope, engagements::create_client,
             arg<records::CreateClientRequest>("req").acting_firm(&records::CreateClientRequest::firmId)));
  r.add(sync("eng_update_client", access::staff_in_scope_or_own_client, engagements::update_client_email,
             arg<Id>("clientId").in_scope(), arg<OptionalText>("email")));
}

}  // namespace orv::app
