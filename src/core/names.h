// Names that become file names: a client's or a firm's name is the company of
// ledgers and draft reports. Every module that stores such a name checks it
// here, so the cap and the refused characters are one rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orv {

// The most bytes one file name may take (NAME_MAX of the usual Linux file
// systems); every name the program builds stays within it.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The most characters (Unicode code points) a stored name may hold: well above
// the longest real company names.
inline constexpr std::size_t kMaxNameChars = 300;

enum class NameFault { TooLong, ControlCharacter };

// Why a trimmed name may not be stored: more than kMaxNameChars characters, or
// a control character anywhere in it (has_control_character). None when it may.
std::optional<NameFault> stored_name_fault(std::string_view name);

}  // namespace orv
