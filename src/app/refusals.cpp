/*
 * Builds each refusal text the back end answers with: fixed sentences are returned as literals,
 * and the rest fill in an id, role, path, size limit, command name or address with fmt::format.
 */
#include "app/refusals.h"

#include <fmt/format.h>

namespace orv::app::refusal {

std::string sign_in_first() { return "sign in first"; }

std::string role_may_not_use(std::string_view role, std::string_view command) {
  // With role "client" and command "cli_upload" this gives "the client role may not use
  // cli_upload".
  return fmt::format("the {} role may not use {}", role, command);
}

std::string client_outside_firms(std::int64_t client_id) {
  // Ids are written after a `#`, so client_outside_firms(42) gives "client #42 is outside your
  // firms".
  return fmt::format("client #{} is outside your firms", client_id);
}

std::string client_not_yours(std::int64_t client_id) {
  return fmt::format("client #{} is not your company", client_id);
}

std::string user_not_you(std::int64_t user_id) {
  return fmt::format("user #{} is not your account", user_id);
}

std::string setup_admin_only() { return "only an administrator may do this once users exist"; }

std::string user_not_client_of_your_firms(std::int64_t user_id) {
  return fmt::format("user #{} is not a client account of your firms", user_id);
}

std::string user_not_client_account(std::int64_t user_id) {
  return fmt::format("user #{} is not a client account", user_id);
}

std::string path_holds_nul() { return "a file path may not hold a NUL character"; }

std::string path_inside_program_data(std::string_view path) {
  // The path is written exactly as given, with no quoting, at the start of the sentence.
  return fmt::format("{} lies inside Orvelline's own data and may not be read as a document", path);
}

std::string document_too_large(std::string_view path, std::string_view limit) {
  return fmt::format("{} is larger than the {} a document may have", path, limit);
}

std::string save_inside_program_data(std::string_view path) {
  return fmt::format("{} lies inside Orvelline's own data and may not be written to; choose a place outside it",
                     path);
}

std::string folder_holds_program_data(std::string_view path) {
  return fmt::format("{} holds Orvelline's own data and may not be written to; choose a place outside it", path);
}

std::string acting_user_mismatch(std::int64_t user_id) {
  return fmt::format("user #{} is not the signed-in user", user_id);
}

std::string acting_role_mismatch(std::string_view role) {
  // Only this text quotes its value, so acting_role_mismatch("admin") gives "you are not signed in
  // as 'admin'".
  return fmt::format("you are not signed in as '{}'", role);
}

std::string acting_firm_outside(std::int64_t firm_id) {
  return fmt::format("firm #{} is not one of your firms", firm_id);
}

std::string not_allowed_by_acl(std::string_view command) {
  // The wording is returned exactly as written here, capital letter included, unlike the other
  // texts.
  return fmt::format("Command {} not allowed by ACL", command);
}

std::string address_not_openable(std::string_view url) {
  return fmt::format("only http, https, mailto and tel addresses may be opened, not {}", url);
}

std::string no_desktop() { return "there is no desktop to open this on"; }

}  // namespace orv::app::refusal
