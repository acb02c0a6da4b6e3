// A small practice made through the real dispatcher, for tests of who may do
// what: three firms and one user per role. The admin is made first, while the
// setup commands are still open to anyone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/dispatcher.h"

namespace orv::test {

struct Practice {
  std::int64_t alpha = 0, beta = 0, gamma = 0;  // firms
  // Users: the accountant's and secretary's home firm is Alpha, the auditor's
  // Beta, the client's Gamma; the admin has none. The accountant also holds
  // the auditor firm role on Beta.
  std::int64_t admin = 0, accountant = 0, auditor = 0, secretary = 0, client = 0;

  std::int64_t user(std::string_view role) const;
};

// Leaves the admin signed in.
Practice make_practice(app::Dispatcher& dispatcher);

// A client of the firm made through eng_create_client by the signed-in user;
// its id (0 after a failed test expectation).
std::int64_t make_client(app::Dispatcher& dispatcher, std::int64_t firm, const std::string& name);

// Signs in the user of that role (its password is "pw-" followed by the role).
void sign_in_as(app::Dispatcher& dispatcher, std::string_view role);

}  // namespace orv::test
