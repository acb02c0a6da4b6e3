// 128-bit integers for money arithmetic whose intermediates could overflow 64
// bits (sen times a rate, sums of many amounts): compute wide, then narrow
// with a check instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace orv {

__extension__ typedef __int128 Int128;

// The value when it fits in a signed 64-bit integer.
inline std::optional<std::int64_t> narrow_to_int64(Int128 value) {
  if (value < std::numeric_limits<std::int64_t>::min() || value > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace orv
