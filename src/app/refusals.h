// Every text with which the back end refuses a caller, in one place: the
// access rules and the acting-user check answer only these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::app::refusal {

// Nobody is signed in and the command needs somebody.
std::string sign_in_first();
// The signed-in role is not one of those the command allows.
std::string role_may_not_use(std::string_view role, std::string_view command);
// A client outside the signed-in staff user's firms.
std::string client_outside_firms(std::int64_t client_id);
// A client user naming a client other than its own.
std::string client_not_yours(std::int64_t client_id);
// A user argument that must name the signed-in user but names another.
std::string user_not_you(std::int64_t user_id);
// A setup command once users exist, called by anyone but an administrator.
std::string setup_admin_only();

// cli_link_client: the user to link is no client account of the caller's
// firms (an admin's: no client account at all).
std::string user_not_client_of_your_firms(std::int64_t user_id);
std::string user_not_client_account(std::int64_t user_id);

// A file the page names, or the person chooses, to be read as a document.
std::string path_holds_nul();
std::string path_inside_program_data(std::string_view path);
std::string document_too_large(std::string_view path, std::string_view limit);
// A place the person chose to save or export to.
std::string save_inside_program_data(std::string_view path);
std::string folder_holds_program_data(std::string_view path);

// The acting-user check: who the call says acts is not who is signed in.
std::string acting_user_mismatch(std::int64_t user_id);
std::string acting_role_mismatch(std::string_view role);
std::string acting_firm_outside(std::int64_t firm_id);

// A plugin command the page is not granted (also the opener's open_path for a
// path this process did not save).
std::string not_allowed_by_acl(std::string_view command);

// The opener: only http, https, mailto and tel addresses are handed on.
std::string address_not_openable(std::string_view url);
// No desktop to hand a link or folder to (the loopback test mode).
std::string no_desktop();

}  // namespace orv::app::refusal
