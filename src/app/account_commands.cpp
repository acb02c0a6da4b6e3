// Sign-in and sign-out, firms, users, firm roles, the audit trail, demo
// seeding, settings, the AI services and the two demonstration commands.
#include <cstdint>
#include <optional>
#include <string>

#include "app/commands.h"
#include "modules/auth/audit.h"
#include "modules/auth/settings.h"

namespace orv::app {
namespace {

using Id = std::int64_t;
using Text = std::string;
using OptionalId = std::optional<std::int64_t>;
using OptionalText = std::optional<std::string>;

auto audit_trails(OptionalId firm, OptionalText role, OptionalText action) {
  return auth::list_audit_trails({std::move(firm), std::move(role), std::move(action)});
}

std::string greet(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from C++!";
}

// Kept for the page's sake: it answers as if the database were reset and
// touches nothing.
std::string reset_database() { return "RESET_OK"; }

void logout(Call& call) { call.session().sign_out(); }

}  // namespace

void add_account_commands(Registry& r) {
  r.add(sync("auth_logout", access::anyone, logout));
  r.add(sync("auth_audit_trails", access::admin, audit_trails,
             arg<OptionalId>("firmId"), arg<OptionalText>("role"), arg<OptionalText>("action")));
  r.add(sync("settings_get", access::setup, auth::setting_for_page, arg<Text>("key")));
  r.add(sync("settings_set", access::setup, auth::set_setting_from_page, arg<Text>("key"), arg<Text>("value")));
  r.add(sync("greet", access::anyone, greet, arg<Text>("name")));
  r.add(sync("reset_database", access::anyone, reset_database));
}

}  // namespace orv::app
