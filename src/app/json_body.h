// Parsing a call's JSON body, shared by the window's bridge and the loopback
// test mode, so both refuse the same bodies with the same texts.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace orv::app {

// Deeper bodies are refused before parsing: the readers and writers walk
// values recursively, and no command takes anything near this deep.
inline constexpr int kMaxBodyDepth = 256;

Result<nlohmann::json, std::string> parse_json_body(std::string_view text);

}  // namespace orv::app
