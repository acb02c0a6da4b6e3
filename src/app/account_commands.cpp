// Sign-in and sign-out, firms, users, firm roles, the audit trail, demo
// seeding, settings, the AI services and the two demonstration commands.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "modules/auth/accounts.h"
#include "modules/auth/audit.h"
#include "modules/auth/demo_seed.h"
#include "modules/auth/firm_roles.h"
#include "modules/auth/settings.h"
#include "modules/auth/sign_in.h"
#include "modules/integrations/ai_commands.h"
#include "records/account.h"

namespace orv::app {
namespace {

using auth::AuthError;
using records::Firm;
using records::FirmRole;
using Id = std::int64_t;
using Text = std::string;
using OptionalId = std::optional<std::int64_t>;
using OptionalText = std::optional<std::string>;

// True only when someone is signed in and their stored role text is exactly "admin"; a call with
// no signed-in user counts as not admin.
bool is_admin(const Call& call) { return call.user() && call.user()->role == "admin"; }

// A successful sign-in makes the user the one every later call acts as; a
// failed one leaves whoever was signed in.
Result<records::LoginResponse, AuthError> login(Call& call, const Text& username, const Text& password) {
  auto user = auth::login(username, password);
  if (!user) return unexpected(std::move(user.error()));
  // The session keeps the id, username, role text and firm id; later access checks read this role
  // text through role_from_text, which matches only the exact stored spellings.
  call.session().sign_in(SignedInUser{user->id, user->username, user->role, user->firmId});
  return records::LoginResponse{std::move(*user)};
}

void logout(Call& call) { call.session().sign_out(); }

// Staff other than an admin see only the firms they work on.
Result<std::vector<Firm>, AuthError> list_firms(Call& call) {
  if (is_admin(call)) return auth::list_firms();
  // call.user() is not checked here because the command is registered under access::staff, whose
  // Roles rule refuses any call without a signed-in user before this runs.
  return auth::list_user_firms(call.user()->user_id);
}

Result<std::vector<FirmRole>, AuthError> list_firm_roles(Call& call, OptionalId firm) {
  auto roles = auth::list_firm_roles(firm);
  // An error from the full listing, or an admin caller, returns the listing as it is. Otherwise a
  // role stays only if its firmId matches one of the caller's own firms. So a non-admin asking
  // about a firm they are not on gets an empty list, not a refusal.
  if (!roles || is_admin(call)) return roles;
  auto own = auth::list_user_firms(call.user()->user_id);
  if (!own) return unexpected(std::move(own.error()));
  std::erase_if(*roles, [&](const FirmRole& role) {
    return std::ranges::none_of(*own, [&](const Firm& f) { return f.id == role.firmId; });
  });
  return roles;
}

auto assign_firm_role(const records::FirmRoleInput& req) {
  // Unpacks the request record into the three separate values the auth layer takes.
  return auth::assign_firm_role(req.firmId, req.userId, req.role);
}

auto audit_trails(OptionalId firm, OptionalText role, OptionalText action) {
  // The optional filters are moved into the filter record in the order firm, role, action.
  return auth::list_audit_trails({std::move(firm), std::move(role), std::move(action)});
}

std::string greet(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from C++!";
}

// Kept for the page's sake: it answers as if the database were reset and
// touches nothing.
std::string reset_database() { return "RESET_OK"; }

}  // namespace

void add_account_commands(Registry& r) {
  // check_access applies each line's rule before the function runs. The setup rule lets firm and
  // user creation, demo seeding and settings through for anyone until the first user exists, and
  // for admins only after that.
  r.add(sync("auth_login", access::anyone, login, arg<Text>("username"), arg<Text>("password")));
  r.add(sync("auth_logout", access::anyone, logout));
  r.add(sync("auth_list_firms", access::staff, list_firms));
  r.add(sync("auth_create_firm", access::setup, auth::create_firm, arg<Text>("name")));
  r.add(sync("auth_list_users", access::admin, auth::list_users));
  r.add(sync("auth_create_user", access::setup, auth::create_user, arg<records::CreateUserRequest>("req")));
  // own_user_unless_admin lets a non-admin ask only about their own userId; an admin may name any
  // user.
  r.add(sync("auth_user_firms", access::signed_in, auth::list_user_firms,
             arg<Id>("userId").own_user_unless_admin()));
  r.add(sync("auth_reset_password", access::admin, auth::reset_password,
             arg<Id>("userId"), arg<Text>("newPassword")));
  r.add(sync("auth_audit_trails", access::admin, audit_trails,
             arg<OptionalId>("firmId"), arg<OptionalText>("role"), arg<OptionalText>("action")));
  r.add(sync("auth_seed_demo", access::setup, auth::seed_demo_data));
  // Any staff member may name any firmId here, because list_firm_roles itself trims the answer to
  // the caller's firms.
  r.add(sync("fr_list_firm_roles", access::staff, list_firm_roles, arg<OptionalId>("firmId")));
  r.add(sync("fr_assign_firm_role", access::admin, assign_firm_role, arg<records::FirmRoleInput>("req")));
  r.add(sync("fr_remove_firm_role", access::admin, auth::remove_firm_role, arg<Id>("roleId")));
  r.add(sync("settings_get", access::setup, auth::setting_for_page, arg<Text>("key")));
  r.add(sync("settings_set", access::setup, auth::set_setting_from_page, arg<Text>("key"), arg<Text>("value")));
  r.add(async("ai_groq_complete", access::staff, integrations::ai_groq_complete,
              arg<Text>("prompt"), arg<Text>("model")));
  r.add(async("ai_hf_infer", access::staff, integrations::ai_hf_infer, arg<Text>("prompt"), arg<Text>("model")));
  r.add(async("ai_stability_text2image", access::staff, integrations::ai_stability_text2image, arg<Text>("prompt")));
  // Both demonstration commands are open to anyone and read or write no data.
  r.add(sync("greet", access::anyone, greet, arg<Text>("name")));
  r.add(sync("reset_database", access::anyone, reset_database));
}

}  // namespace orv::app
