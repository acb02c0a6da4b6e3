// Who may call a command. Every registry line names one rule; the rule is
// checked after the arguments are read and the acting-user check passed,
// before the command function runs. A refused call changes nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/marks.h"
#include "app/session.h"

namespace orv::app {

enum class Role : std::uint8_t { Admin, Accountant, Auditor, Secretary, Client };

// The role of a role text exactly as stored ("admin" ... "client").
std::optional<Role> role_from_text(std::string_view text);

class RoleSet {
 public:
  constexpr RoleSet() = default;
  constexpr RoleSet(std::initializer_list<Role> roles) {
    for (Role r : roles) bits_ |= bit(r);
  }
  constexpr bool contains(Role r) const { return (bits_ & bit(r)) != 0; }

 private:
  static constexpr std::uint8_t bit(Role r) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(r)); }
  std::uint8_t bits_ = 0;
};

struct Access {
  enum class Who : std::uint8_t {
    Anyone,    // signed in or not
    Setup,     // anyone while the main database has no user at all; afterwards admin only
    SignedIn,  // any signed-in user
    Roles,     // a signed-in user whose role is in `roles`
  };
  Who who = Who::Anyone;
  RoleSet roles{};
};

namespace access {
inline constexpr Access anyone{Access::Who::Anyone};
inline constexpr Access setup{Access::Who::Setup};
inline constexpr Access signed_in{Access::Who::SignedIn};
inline constexpr Access admin{Access::Who::Roles, {Role::Admin}};
inline constexpr Access staff{Access::Who::Roles,
                              {Role::Admin, Role::Accountant, Role::Auditor, Role::Secretary}};
// The ledger and compliance-check work: everyone on an engagement but the secretary.
inline constexpr Access ledger_staff{Access::Who::Roles, {Role::Admin, Role::Accountant, Role::Auditor}};
}  // namespace access

// Checks the rule and the access marks of the arguments (a user argument that
// must name the caller). Nothing when the call may go on, else the refusal
// text (or the text of a database failure met while checking).
std::optional<std::string> check_access(const Access& rule, std::string_view command,
                                        const std::optional<SignedInUser>& user,
                                        std::span<const Mark> marks);

}  // namespace orv::app
