/*
 * Resolves which client record a portal user belongs to, and ties a user to a client. Lookups go
 * through the engagements module, and its errors are mapped into the client error type. Linking
 * updates the client row on its own connection, and that connection's scope ends before the audit
 * row is written and the client is read back.
 */
#include "modules/client/portal.h"

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/auth/auth_db.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/user_client.h"

namespace orv::client {
namespace {

// The engagements module reports a failed open as Auth and a failed statement
// as Db; the portal keeps that split under its own error.
ClientError lookup_error(const engagements::EngagementError& error) {
  using Kind = engagements::EngagementError::Kind;
  if (error.kind == Kind::Auth) return ClientError{.kind = ClientError::Kind::Auth, .detail = error.detail};
  if (error.kind == Kind::Db) return ClientError{.kind = ClientError::Kind::Db, .detail = error.detail};
  // Any other kind goes through the general conversion.
  return ClientError::from(error);
}

}  // namespace

Result<std::optional<records::Client>, ClientError> find_client_for_user(std::int64_t user_id) {
  auto found = engagements::find_user_client(user_id);
  if (!found) return unexpected(lookup_error(found.error()));
  // A user that does not exist is an error. A user that exists but has no client answers an empty
  // optional instead.
  if (!found->user_exists) return unexpected(ClientError::user_not_found(user_id));
  return std::move(found->client);
}

Result<records::Client, ClientError> link_client_to_user(std::int64_t client_id, std::int64_t user_id) {
  {
    auto conn = auth::open_auth_db();
    if (!conn) return unexpected(ClientError::from(conn.error()));
    // The client is read first on the same connection, so a failed read stops the call before any
    // update is run.
    auto client = engagements::fetch_client(*conn, client_id);
    if (!client) return unexpected(ClientError::from(client.error()));
    auto linked = db::execute(*conn, "UPDATE clients SET linked_user_id = ?1 WHERE id = ?2", user_id, client_id);
    if (!linked) return unexpected(ClientError::db(linked.error()));
  }
  auto audited = auth::record_audit({.client = client_id,
                                     .action = "client_link",
                                     .detail = fmt::format("client #{} linked to user #{}", client_id, user_id)});
  if (!audited) return unexpected(ClientError::from(audited.error()));
  // The client is read again after the update so that the answer reflects the row as changed.
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(ClientError::from(client.error()));
  return std::move(*client);
}

}  // namespace orv::client
