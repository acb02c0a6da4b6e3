// Reading one command argument from the call's body by its exact key, with
// the texts the page receives when it is missing or of the wrong type.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "core/result.h"
#include "records/read.h"

namespace orv::app {

// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason);
// "command {command} missing required key {key}"
std::string missing_key(std::string_view command, std::string_view key);
// "command {command} expected a value for key {key} but the IPC call used a bytes payload"
std::string bytes_payload(std::string_view command, std::string_view key);

// The value under `key` when the body is a JSON object holding it, else null.
const nlohmann::json* find_argument(const nlohmann::json& body, std::string_view key);

// An optional argument that is absent (or whose body is no object) reads as
// none; a required one is a missing key. A raw-bytes body fails every keyed
// argument, optional ones too.
template <class T>
Result<T, std::string> read_argument(const Body& body, std::string_view command, std::string_view key) {
  const auto* json = std::get_if<nlohmann::json>(&body);
  if (!json) return unexpected(invalid_args(key, command, bytes_payload(command, key)));
  const nlohmann::json* value = find_argument(*json, key);
  if (!value) {
    if constexpr (records::is_optional_v<T>) {
      return T{};
    } else {
      return unexpected(invalid_args(key, command, missing_key(command, key)));
    }
  }
  auto read = records::read(*value, records::Tag<T>{});
  if (!read) return unexpected(invalid_args(key, command, read.error()));
  return read;
}

}  // namespace orv::app
