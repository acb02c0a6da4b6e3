/*
 * Tests statutory_due_dates, which reads an entity type, an FYE string and today's date and
 * returns the SSM and LHDN due dates with a day count, or nothing when the FYE is not a date.
 * Tests also cover is_plt_entity, which decides whether the PLT rules apply. The dates follow from
 * month arithmetic with month-end clamping, plus a 90-day rule for PLTs, traced case by case
 * below.
 */
#include "modules/compliance/due_dates.h"

#include <gtest/gtest.h>

namespace orv::compliance {
namespace {

struct DueDateCase {
  const char* entity;
  const char* fye;
  const char* ssm;
  const char* lhdn;
};

TEST(StatutoryDueDates, FromTheFinancialYearEnd) {
  // Non-PLT SSM is the FYE plus 6 months, keeping the day or clamping to the month end (2025-08-31
  // becomes 2026-02-28, while 2025-06-30 gives 2025-12-30, not the 31st). LHDN is the FYE plus 8
  // months for every entity. For a PLT, SSM is 90 days after the FYE: from 2024-02-29 that is
  // 2024-05-29.
  const DueDateCase cases[] = {
      {"Sdn Bhd", "2025-12-31", "2026-06-30", "2026-08-31"},
      {"PLT", "2025-12-31", "2026-03-31", "2026-08-31"},
      {"Sdn Bhd", "2025-08-31", "2026-02-28", "2026-04-30"},
      {"Sdn Bhd", "2025-06-30", "2025-12-30", "2026-02-28"},
      {"Sdn Bhd", "2023-06-30", "2023-12-30", "2024-02-29"},  // leap year LHDN
      {"Sdn Bhd", "2023-08-31", "2024-02-29", "2024-04-30"},  // leap year SSM
      {"Sdn Bhd", "2024-02-29", "2024-08-29", "2024-10-29"},
      {"Acme plt", "2024-02-29", "2024-05-29", "2024-10-29"},  // 90 days over 1 March 2024
      {"", "2025-03-31", "2025-09-30", "2025-11-30"},
      {"Limited Liability Partnership", "2025-12-31", "2026-06-30", "2026-08-31"},
      {"Sdn Bhd", "  2025-12-31\t", "2026-06-30", "2026-08-31"},
  };
  // The due dates do not depend on today; only days_remaining would.
  const Date today = parse_date("2026-01-01").value();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entity) + " " + c.fye);
    const auto due = statutory_due_dates(c.entity, c.fye, today);
    ASSERT_TRUE(due.has_value());
    EXPECT_EQ(format_date(due->ssm), c.ssm);
    EXPECT_EQ(format_date(due->lhdn), c.lhdn);
  }
}

TEST(StatutoryDueDates, DaysRemainingCountFromTodayToTheDateThatMatters) {
  const Date today = parse_date("2026-08-12").value();
  // A Sdn Bhd counts to its LHDN date and a PLT to its SSM date. A due date equal to today gives
  // 0.
  EXPECT_EQ(statutory_due_dates("Sdn Bhd", "2025-12-31", today)->days_remaining, 19);
  EXPECT_EQ(statutory_due_dates("PLT", "2025-12-31", today)->days_remaining, -134);
  EXPECT_EQ(statutory_due_dates("Sdn Bhd", "2025-12-31", parse_date("2026-08-31").value())->days_remaining, 0);
}

TEST(StatutoryDueDates, NothingForAnFyeThatIsNotADate) {
  const Date today = parse_date("2026-01-01").value();
  // Only blanks around the text are trimmed, so an inner time part, a short year or a one-digit
  // day is still rejected.
  for (const char* fye : {"", "31/12/2025", "2025-02-30", "2025-12-31 00:00:00", "2025", "2025-12-1"}) {
    SCOPED_TRACE(fye);
    EXPECT_FALSE(statutory_due_dates("Sdn Bhd", fye, today).has_value());
  }
}

TEST(IsPltEntity, HoldsWhenTheThreeLettersStandTogether) {
  // The match ignores letter case and finds "plt" anywhere in the trimmed text, even inside a word
  // like "pltx". The letters must be adjacent, though, so "P L T" and the spelled-out name do not
  // count.
  for (const char* plt : {"PLT", "plt", " Plt ", "Acme PLT", "pltx", "xPlT"}) {
    SCOPED_TRACE(plt);
    EXPECT_TRUE(is_plt_entity(plt));
  }
  for (const char* other : {"", "Sdn Bhd", "Limited Liability Partnership", "P L T", "sole_proprietorship"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(is_plt_entity(other));
  }
}

}  // namespace
}  // namespace orv::compliance
