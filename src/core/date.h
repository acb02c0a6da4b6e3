// Calendar dates as year-month-day: the strict "YYYY-MM-DD" reader and writer,
// and month and day arithmetic. Pure: "today" is always passed in by the
// caller (platform::local_today() in the program, a fixed date in tests).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

using Date = std::chrono::year_month_day;

// Exactly ten bytes "YYYY-MM-DD" naming a date that exists (2025-02-29 and
// 2025-13-01 do not). No white space, signs, short fields or trailing text;
// callers that accept blanks around a date trim first.
std::optional<Date> parse_date(std::string_view text);

// "YYYY-MM-DD", the year as at least four digits.
std::string format_date(Date date);

// The same day `months` later (earlier when negative); a day past the end of
// the target month becomes its last day (2024-08-31 + 6 months = 2025-02-28).
Date add_months(Date date, int months);

Date add_days(Date date, std::int64_t days);

// Whole days from `from` to `to`; negative when `to` is earlier.
std::int64_t days_between(Date from, Date to);

}  // namespace orv
