#include "app/access.h"

#include "app/refusals.h"
#include "app/scope.h"
#include "modules/auth/auth_db.h"

namespace orv::app {
namespace {

// Whether the first account has been made: until then the setup commands are
// open to anyone, so a fresh installation can be set up.
Result<bool, std::string> main_database_has_users() {
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(conn.error().display());
  auto found = db::query_one(*conn, "SELECT EXISTS (SELECT 1 FROM users)",
                             [](const db::Statement& row) { return row.get_int(0) != 0; });
  if (!found) return unexpected(auth::AuthError::db(found.error()).display());
  return *found;
}

std::optional<std::string> check_rule(const Access& rule, std::string_view command,
                                      const std::optional<SignedInUser>& user) {
  switch (rule.who) {
    case Access::Who::Anyone:
      return std::nullopt;
    case Access::Who::Setup: {
      if (user && user->role == "admin") return std::nullopt;
      auto has_users = main_database_has_users();
      if (!has_users) return has_users.error();
      if (!*has_users) return std::nullopt;
      return refusal::setup_admin_only();
    }
    case Access::Who::SignedIn:
      if (!user) return refusal::sign_in_first();
      return std::nullopt;
    case Access::Who::Roles: {
      if (!user) return refusal::sign_in_first();
      auto role = role_from_text(user->role);
      if (!role || !rule.roles.contains(*role)) return refusal::role_may_not_use(user->role, command);
      return std::nullopt;
    }
  }
  return refusal::sign_in_first();
}

// Every client a scope mark names must be one the caller reaches. An admin
// reaches all without a lookup; an id that names nothing is left to the
// operation, which answers for it. A company name may name clients of several
// firms (or none): each must be reached, since they share the file.
std::optional<std::string> check_clients_in_scope(const std::optional<SignedInUser>& user,
                                                  std::span<const Mark> marks) {
  std::optional<CallerScope> scope;
  for (const Mark& mark : marks) {
    if (!is_scope(mark.kind) || std::holds_alternative<std::monostate>(mark.value)) continue;
    if (!user) return refusal::sign_in_first();
    if (user->role == "admin") return std::nullopt;
    if (!scope) {
      auto found = CallerScope::of(*user);
      if (!found) return found.error();
      scope = std::move(*found);
    }
    if (const auto* company = std::get_if<std::string>(&mark.value)) {
      auto named = clients_named_by_company(mark.kind, *company);
      if (!named) return named.error();
      for (const ClientRef& client : *named) {
        if (!scope->reaches(client)) return scope->refusal(client.id);
      }
      continue;
    }
    auto client = client_named_by(mark.kind, std::get<std::int64_t>(mark.value));
    if (!client) return client.error();
    if (*client && !scope->reaches(**client)) return scope->refusal((*client)->id);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Role> role_from_text(std::string_view text) {
  if (text == "admin") return Role::Admin;
  if (text == "accountant") return Role::Accountant;
  if (text == "auditor") return Role::Auditor;
  if (text == "secretary") return Role::Secretary;
  if (text == "client") return Role::Client;
  return std::nullopt;
}

std::optional<std::string> check_access(const Access& rule, std::string_view command,
                                        const std::optional<SignedInUser>& user,
                                        std::span<const Mark> marks) {
  if (auto refused = check_rule(rule, command, user)) return refused;
  for (const Mark& mark : marks) {
    if (mark.kind != MarkKind::OwnUserUnlessAdmin && mark.kind != MarkKind::OwnUserIfClient) continue;
    const auto* id = std::get_if<std::int64_t>(&mark.value);
    if (!id) continue;
    if (!user) return refusal::sign_in_first();
    const bool bound = mark.kind == MarkKind::OwnUserUnlessAdmin ? user->role != "admin" : user->role == "client";
    if (bound && *id != user->user_id) return refusal::user_not_you(*id);
  }
  return check_clients_in_scope(user, marks);
}

}  // namespace orv::app
