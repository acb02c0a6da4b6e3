/*
 * Reads and writes fixed ten-byte dates and moves them by months or days with std::chrono calendar
 * arithmetic.
 */
#include "core/date.h"

#include <fmt/format.h>

namespace orv {
namespace {

using namespace std::chrono;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text) {
  // Separators and digit positions are checked first, so digits() only ever sees '0' to '9'.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(text[i])) return std::nullopt;
  }
  const Date date{year{digits(text, 0, 4)}, month{static_cast<unsigned>(digits(text, 5, 2))},
                  day{static_cast<unsigned>(digits(text, 8, 2))}};
  // ok() refuses fields that name no date, such as month 13 or 2025-02-29.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string format_date(Date date) {
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

Date add_months(Date date, int months) {
  const Date moved = date + std::chrono::months{months};
  if (moved.ok()) return moved;
  // 2024-08-31 plus 6 months gives 2025-02-31, which is not ok, so the result is 2025-02-28.
  return year_month_day_last{moved.year(), month_day_last{moved.month()}};
}

// Going through sys_days lets the count roll over month and year ends.
Date add_days(Date date, std::int64_t count) { return Date{sys_days{date} + days{count}}; }

std::int64_t days_between(Date from, Date to) { return (sys_days{to} - sys_days{from}).count(); }

}  // namespace orv
