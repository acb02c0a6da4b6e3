/*
 * Holds the out-of-line parts of command registration: start-up checks that print to stderr and
 * abort, the admission step that splits a call's marks between the acting-user check and the
 * access rule, and a map keyed by exact name.
 */
#include "app/registry.h"

#include <cstdio>
#include <cstdlib>

#include "app/acting_user.h"
#include "app/scope.h"

namespace orv::app {

void require_scope_mark(MarkKind kind) {
  if (is_scope(kind)) return;
  std::fprintf(stderr, "in_scope: not a mark that names a client\n");
  std::abort();
}

namespace detail {

std::optional<std::string> admit(Call& call, const Access& access, std::vector<Mark> marks) {
  std::vector<Mark> acting;
  std::vector<Mark> limits;
  // Each mark goes to exactly one list by kind, keeping its order within that list.
  for (auto& mark : marks) (is_acting(mark.kind) ? acting : limits).push_back(std::move(mark));
  // The user is taken before either check runs, so both see the same user, and an acting-user
  // refusal is returned before the access rule is tried.
  call.take_user();
  if (auto refused = check_acting_user(call.user(), acting)) return refused;
  return check_access(access, call.command(), call.user(), limits);
}

void check_marks_fit_rule(std::string_view name, const Access& access, const std::vector<MarkKind>& kinds) {
  const auto fail = [&](const char* why) {
    std::fprintf(stderr, "command %.*s: %s\n", static_cast<int>(name.size()), name.data(), why);
    std::abort();
  };
  bool names_client = false;
  for (MarkKind kind : kinds) {
    if (!is_scope(kind)) continue;
    names_client = true;
    if (!has_scope_lookup(kind)) fail("a scope mark has no client lookup");
    if (access.clients != Access::Clients::InScope) fail("a scope mark on a rule that does not check clients");
  }
  const bool admits_clients = access.who == Access::Who::Roles && access.roles.contains(Role::Client);
  // For example, a rule admitting the Client role with clients InScope but no in_scope() argument
  // aborts at start-up.
  if (access.clients == Access::Clients::InScope && admits_clients && !names_client) {
    fail("client users are let in but no argument names their client");
  }
}

}  // namespace detail

void Registry::add(Command command) {
  if (commands_.contains(command.name)) {
    std::fprintf(stderr, "command %s is registered twice\n", command.name.c_str());
    std::abort();
  }
  // The name is copied first, so it is still intact when the command itself is moved into the map.
  auto name = command.name;
  commands_.emplace(std::move(name), std::move(command));
}

const Command* Registry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  out.reserve(commands_.size());
  // Names come out in the map's sorted order.
  for (const auto& [name, command] : commands_) out.push_back(name);
  return out;
}

}  // namespace orv::app
