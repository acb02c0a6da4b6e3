// Who may call a command. Every registry line names one rule; the rule is
// checked after the arguments are read and the acting-user check passed,
// before the command function runs. A refused call changes nothing.
//
// Clients in scope. An admin reaches every client; other staff the clients
// of their firms (list_user_firms); a client user only its own company (the
// client find_user_client gives for itself). A command that names a client
// marks that argument, and every marked value is checked before the call
// runs ("client #{} is outside your firms" / "... is not your company"):
//
//   sync("eng_list_documents", access::staff_in_scope, list_documents,
//        arg<Id>("clientId").in_scope())                     // the client's id
//   sync("eng_sign_off", access::auditor_in_scope, record_sign_off,
//        arg<SignOffRequest>("req").in_scope(&SignOffRequest::clientId))
//
// To name the client through a record of it (a filing, a governance record,
// a document), add one MarkKind (marks.h: also to is_scope) and its one
// lookup line in kScopeLookups (scope.cpp: the SQL that answers the client's
// id and firm id for the record's id), then mark the argument with it:
//
//   arg<Id>("filingId").in_scope(MarkKind::FilingId)
//
// A ledger or draft report is named by a company's name as text, not by a
// client: its argument is marked LedgerCompany or ReportCompany, and every
// registered client that name belongs to (clients_named_by_company, scope.h)
// must be in scope; a name that is no registered client's passes.
//
// An id that names no record passes the check and the operation answers for
// it. A "filtered" listing instead keeps only the rows in scope itself
// (keep_in_scope, scope.h).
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
  // How the rule limits the clients a call reaches.
  enum class Clients : std::uint8_t {
    Any,       // the rule names no client
    InScope,   // every client the arguments name (scope marks) must be in scope
    Filtered,  // a listing: the command keeps only rows in the caller's scope
  };
  Who who = Who::Anyone;
  RoleSet roles{};
  Clients clients = Clients::Any;
};

namespace access {
inline constexpr RoleSet kStaff{Role::Admin, Role::Accountant, Role::Auditor, Role::Secretary};

inline constexpr Access anyone{Access::Who::Anyone};
inline constexpr Access setup{Access::Who::Setup};
inline constexpr Access signed_in{Access::Who::SignedIn};
inline constexpr Access admin{Access::Who::Roles, {Role::Admin}};
inline constexpr Access staff{Access::Who::Roles, kStaff};
inline constexpr Access staff_in_scope{Access::Who::Roles, kStaff, Access::Clients::InScope};
inline constexpr Access staff_filtered{Access::Who::Roles, kStaff, Access::Clients::Filtered};
inline constexpr Access auditor_in_scope{Access::Who::Roles, {Role::Admin, Role::Auditor}, Access::Clients::InScope};
inline constexpr Access accountant_in_scope{Access::Who::Roles, {Role::Admin, Role::Accountant},
                                            Access::Clients::InScope};
inline constexpr Access secretary_in_scope{Access::Who::Roles, {Role::Admin, Role::Secretary},
                                           Access::Clients::InScope};
inline constexpr Access staff_in_scope_or_own_client{
    Access::Who::Roles,
    {Role::Admin, Role::Accountant, Role::Auditor, Role::Secretary, Role::Client},
    Access::Clients::InScope};
// The ledger and compliance-check work: everyone on an engagement but the secretary.
inline constexpr Access ledger_staff{Access::Who::Roles, {Role::Admin, Role::Accountant, Role::Auditor}};
// The same on a ledger named by company: a registered client's must be in scope.
inline constexpr Access ledger_staff_in_scope{
    Access::Who::Roles, {Role::Admin, Role::Accountant, Role::Auditor}, Access::Clients::InScope};
}  // namespace access

// Checks the rule and the access marks of the arguments (a user argument that
// must name the caller, a client that must be in scope). Nothing when the call
// may go on, else the refusal text (or the text of a database failure met
// while checking).
std::optional<std::string> check_access(const Access& rule, std::string_view command,
                                        const std::optional<SignedInUser>& user,
                                        std::span<const Mark> marks);

}  // namespace orv::app
