// Money as the accountant reads it, and year-on-year growth. Sums are signed
// 64-bit sen; the arithmetic is done in 128 bits, so no sum overflows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/int128.h"

namespace orv::situation {

// "-" for a negative sum, "RM ", the ringgit grouped by three with ",", "."
// and the sen as two digits: 123456 is "RM 1,234.56", -1 is "-RM 0.01".
std::string format_ringgit(Int128 sen);

// (this year - last year) x 100 / last year, truncated toward zero; none when
// last year is 0. A result beyond the 64-bit range is held at its limit.
std::optional<std::int64_t> growth_percent(std::int64_t this_year, std::int64_t last_year);

}  // namespace orv::situation
