// Per-run and per-page secrets that callers must present.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace orv::shell {

// 32 random bytes from the operating system as 64 lower-case hex digits; the
// random source's failure as text (never a weaker token).
Result<std::string, std::string> new_token();

// Compares in time independent of where the texts differ.
bool same_token(std::string_view given, std::string_view expected);

}  // namespace orv::shell
