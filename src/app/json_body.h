// Parsing a call's JSON body, shared by the window's bridge and the loopback
// test mode (through the dispatcher), so every body is refused with the same
// texts whichever way it is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace orv::app {

// Deeper bodies are refused before parsing: the readers and writers walk
// values recursively, and no command takes anything near this deep.
inline constexpr int kMaxBodyDepth = 256;

inline constexpr std::string_view kBodyNotJson = "the command's arguments are not valid JSON";

// The refusal of a body too deep to parse, or nothing.
std::optional<std::string> refuse_before_parsing(std::string_view text);

Result<nlohmann::json, std::string> parse_json_body(std::string_view text);

// The refusal parse_json_body would give, without building the value.
std::optional<std::string> refuse_json_body(std::string_view text);

}  // namespace orv::app
