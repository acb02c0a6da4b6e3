/*
 * Formats sen as ringgit text and computes year-on-year growth. Both work in 128 bits, so
 * negating, multiplying by 100 and dividing cannot overflow for any 64-bit input.
 */
#include "modules/situation/money.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace orv::situation {

std::string format_ringgit(Int128 sen) {
  const bool negative = sen < 0;
  // Sums come from 64-bit figures (or their negation), far inside 128 bits.
  Int128 magnitude = negative ? -sen : sen;
  // The remainder is taken on the magnitude, so it is always 0 to 99 and prints as two digits.
  const auto cents = static_cast<unsigned>(magnitude % 100);
  magnitude /= 100;

  std::string digits;
  // The do-while always writes at least one digit, so 5 sen prints "RM 0.05".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The digits are stored lowest first, so a comma falls every three from the right. For 1234567
    // ringgit, "7654321" becomes "765,432,1", which reverses to "1,234,567".
    if (i > 0 && i % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  std::ranges::reverse(grouped);
  return fmt::format("{}RM {}.{:02}", negative ? "-" : "", grouped, cents);
}

std::optional<std::int64_t> growth_percent(std::int64_t this_year, std::int64_t last_year) {
  if (last_year == 0) return std::nullopt;
  // The divisor keeps its sign: 110 against 100 gives 10, while 90 against -100 gives (190 x 100)
  // / -100 = -190.
  const Int128 percent = (Int128{this_year} - last_year) * 100 / last_year;
  constexpr Int128 kMin = std::numeric_limits<std::int64_t>::min();
  constexpr Int128 kMax = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(percent, kMin, kMax));
}

}  // namespace orv::situation
