// Sign-in and sign-out, firms, users, firm roles, the audit trail, demo
// seeding, settings, the AI services and the two demonstration commands.
#include <string>

#include "app/commands.h"

namespace orv::app {
namespace {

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
  r.add(sync("greet", access::anyone, greet, arg<std::string>("name")));
  r.add(sync("reset_database", access::anyone, reset_database));
}

}  // namespace orv::app
