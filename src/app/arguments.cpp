/*
 * Formats the error texts of argument reading and finds one keyed value. read_argument in the
 * header puts missing_key or bytes_payload inside invalid_args as its reason.
 */
#include "app/arguments.h"

#include <fmt/format.h>

namespace orv::app {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

std::string missing_key(std::string_view command, std::string_view key) {
  return fmt::format("command {} missing required key {}", command, key);
}

std::string bytes_payload(std::string_view command, std::string_view key) {
  return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command,
                     key);
}

const nlohmann::json* find_argument(const nlohmann::json& body, std::string_view key) {
  // An array or scalar body reads like a missing key, so an optional argument becomes none.
  if (!body.is_object()) return nullptr;
  auto it = body.find(key);
  if (it == body.end()) return nullptr;
  return &*it;
}

}  // namespace orv::app
