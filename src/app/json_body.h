// Parsing a call's JSON body, shared by the window's bridge and the loopback
// test mode, so both refuse the same bodies with the same texts.
#pragma once

#include <cstddef>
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

// An argument (a member of the body object) that is an array of at least this
// many integers from 0 to 255 is held as bytes (a JSON binary value, one byte
// an element) rather than as that many JSON values, sixteen times the size.
// The readers of lists take it as the array it was.
inline constexpr std::size_t kByteListMinimum = 1024;

Result<nlohmann::json, std::string> parse_json_body(std::string_view text);

}  // namespace orv::app
