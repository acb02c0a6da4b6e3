// Parsing a call's JSON body, shared by the window's bridge and the loopback
// test mode (through the dispatcher), so every body is refused with the same
// texts whichever way it is read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "modules/report/pdf_bytes.h"

namespace orv::app {

// The largest body either transport takes, checked before a byte of it is
// read or parsed. The largest argument is an audit PDF at its size limit sent
// as a JSON array of numbers, at most four characters a byte ("255,"); the
// rest of the arguments fit in the 64 KiB beside it.
inline constexpr std::size_t kMaxBodyBytes = 4 * report::kPdfByteLimit + 64 * 1024;
inline constexpr std::string_view kBodyTooLarge = "the command's arguments are too large";

// Deeper bodies are refused before parsing: the readers and writers walk
// values recursively, and no command takes anything near this deep.
inline constexpr int kMaxBodyDepth = 256;

// Room a transport leaves behind a body's text (reserved, never read as the
// body): the quick reader of lists reads ahead that far, and otherwise reads a
// copy of the text.
inline constexpr std::size_t kBodyReadAhead = 64;

// A copy of a body's text with that room behind it.
std::string held_body_text(std::string_view text);

inline constexpr std::string_view kBodyNotJson = "the command's arguments are not valid JSON";

// The refusal of a body too large or too deep to parse, or nothing.
std::optional<std::string> refuse_before_parsing(std::string_view text);

// The value, its long argument lists of small integers held as bytes (see
// JsonValueBuilder).
Result<nlohmann::json, std::string> parse_json_body(std::string_view text);

// The refusal parse_json_body would give, without building the value.
std::optional<std::string> refuse_json_body(std::string_view text);

}  // namespace orv::app
