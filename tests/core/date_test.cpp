/*
 * Tests the date helpers: parse_date accepts only the exact YYYY-MM-DD form of a real calendar
 * date, and format_date writes it back zero-padded. Other tests cover add_months, which keeps the
 * day or clamps to the month's end, and add_days with days_between, which do plain day arithmetic
 * across months, years and leap days. Each parse test formats the result again to show the text
 * comes back unchanged.
 */
#include "core/date.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// value() throws on a failed parse, so a mistyped literal fails the test at once.
Date d(const char* text) { return parse_date(text).value(); }

TEST(ParseDate, AcceptsExactlyYearMonthDayOfARealDate) {
  // Both ends of the four-digit range are accepted. 2000 is a leap year because it is divisible by
  // 400, while 1900 is not a leap year, as the bad list shows.
  for (const char* good : {"2025-12-31", "2024-02-29", "2000-02-29", "0000-01-01", "9999-12-31"}) {
    SCOPED_TRACE(good);
    const auto parsed = parse_date(good);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(format_date(*parsed), good);
  }
  // The rules are four, two and two ASCII digits with hyphens, no sign, no surrounding blanks and
  // no time part. Month 0, day 0 and days past the end of a month are refused.
  for (const char* bad : {"", "2025-02-29", "1900-02-29", "2025-02-30", "2025-04-31", "2025-13-01",
                          "2025-00-10", "2025-01-00", "2025-1-05", "2025-01-5", "25-01-05", "20250-01-05",
                          " 2025-01-05", "2025-01-05 ", "2025-01-05T00:00", "2025/01/05", "31/12/2025",
                          "+202-01-05", "2025-+1-05", "2025-01-0x",
                          "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x95-01-05"}) {  // full-width digits
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_date(bad).has_value());
  }
}

TEST(FormatDate, PadsEveryField) {
  EXPECT_EQ(format_date(d("0999-01-02")), "0999-01-02");
  // Stepping past 9999 prints a five-digit year; padding sets only a minimum width.
  EXPECT_EQ(format_date(add_days(d("9999-12-31"), 1)), "10000-01-01");
}

struct MonthCase {
  const char* from;
  int months;
  const char* expected;
};

TEST(AddMonths, KeepsTheDayOrClampsToTheMonthEnd) {
  // A negative month count goes backward with the same clamping: 2025-03-31 minus 1 gives
  // 2025-02-28. Twenty months from 2025-05-15 gives 2027-01-15.
  const MonthCase cases[] = {
      {"2025-12-31", 6, "2026-06-30"},  {"2025-12-31", 8, "2026-08-31"},
      {"2025-06-30", 8, "2026-02-28"},  {"2023-06-30", 8, "2024-02-29"},
      {"2024-08-31", 6, "2025-02-28"},  {"2024-02-29", 12, "2025-02-28"},
      {"2024-02-29", 48, "2028-02-29"}, {"2025-01-15", 0, "2025-01-15"},
      {"2025-11-30", 3, "2026-02-28"},  {"2025-03-31", -1, "2025-02-28"},
      {"2025-01-31", -2, "2024-11-30"}, {"2025-05-15", 20, "2027-01-15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " + " + std::to_string(c.months));
    EXPECT_EQ(format_date(add_months(d(c.from), c.months)), c.expected);
  }
}

TEST(DayArithmetic, CrossesMonthsYearsAndLeapDays) {
  // 2025-12-31 plus 90 days is 31 (January) + 28 (February) + 31 (March), which lands on
  // 2026-03-31.
  EXPECT_EQ(format_date(add_days(d("2025-12-31"), 90)), "2026-03-31");
  EXPECT_EQ(format_date(add_days(d("2024-02-28"), 1)), "2024-02-29");
  EXPECT_EQ(format_date(add_days(d("2025-02-28"), 1)), "2025-03-01");
  EXPECT_EQ(format_date(add_days(d("2025-01-01"), -1)), "2024-12-31");
  // days_between(a, b) is b minus a, negative when b is earlier. All of 2024 counts 366 days
  // because of its leap day.
  EXPECT_EQ(days_between(d("2026-08-12"), d("2026-08-31")), 19);
  EXPECT_EQ(days_between(d("2026-08-12"), d("2026-03-31")), -134);
  EXPECT_EQ(days_between(d("2024-01-01"), d("2025-01-01")), 366);
  EXPECT_EQ(days_between(d("2025-03-01"), d("2025-03-01")), 0);
}

}  // namespace
}  // namespace orv
