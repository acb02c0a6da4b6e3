// Company particulars read from one intake file (financial year end,
// registration number, entity type, directors) and applied to the client:
// only what the client row lacks is filled in, and each director not yet on
// record becomes a director entry of the governance register.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/intake/intake_error.h"
#include "records/engagement.h"

namespace orv::intake {

// Directors are looked for on this many lines (the file name being the
// first), and at most this many are kept.
inline constexpr std::size_t kDirectorLines = 60;
inline constexpr std::size_t kMaxDirectors = 10;

// Reads the file's name and text; never fails.
records::IntakeMetadata extract_intake_metadata(std::string_view file_name, std::string_view text);

// The text without leading and trailing " ", "(", ")", "-", "." and ":".
std::string_view trim_director_name(std::string_view text);

// Fills the client's blank FYE, registration number and entity type and adds
// the directors it has no entry for, then writes one "intake_metadata" audit
// row naming the changes (none when nothing changed). Changes made before a
// failure stay.
Result<void, IntakeError> apply_intake_metadata(std::int64_t client_id, std::optional<std::int64_t> firm_id,
                                                std::optional<std::int64_t> user_id,
                                                std::optional<std::string> role,
                                                const records::IntakeMetadata& metadata);

}  // namespace orv::intake
