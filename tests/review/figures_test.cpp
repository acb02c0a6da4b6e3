// Money texts, growth percentages and figures read from document text.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/situation/figures_from_text.h"
#include "modules/situation/money.h"

namespace orv::situation {
namespace {

// The 64-bit limits are used to test formatting and arithmetic at the edges of overflow.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

// Amounts are in sen, so 123456 prints as RM 1,234.56. The minus sign goes before "RM", and kMin
// prints without overflowing even though its magnitude does not fit in int64.
TEST(FormatRinggit, SignGroupsAndSen) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {123456, "RM 1,234.56"},        {5, "RM 0.05"},
      {-250000, "-RM 2,500.00"},      {0, "RM 0.00"},
      {100, "RM 1.00"},               {99999999, "RM 999,999.99"},
      {-1, "-RM 0.01"},               {100000, "RM 1,000.00"},
      {kMax, "RM 92,233,720,368,547,758.07"}, {kMin, "-RM 92,233,720,368,547,758.08"},
  };
  for (const auto& [sen, text] : cases) EXPECT_EQ(format_ringgit(sen), text) << sen;
  // The Int128 overload accepts -kMin, a value one above kMax, and prints it like kMin without the
  // sign.
  EXPECT_EQ(format_ringgit(-Int128{kMin}), "RM 92,233,720,368,547,758.08");
}

// The change is divided by the signed base and truncated. For example 1209 vs 1000 gives 20.9,
// which becomes 20, and 1 vs 3 gives -66. A negative base flips the sign: 50 vs -100 gives
// 150/-100, which is -150. A zero base gives nullopt.
TEST(GrowthPercent, TruncatesTowardZeroAndNeverOverflows) {
  struct Case {
    std::int64_t now, last;
    std::optional<std::int64_t> percent;
  };
  const std::vector<Case> cases = {
      {120000, 100000, 20}, {120000, 0, std::nullopt}, {1210, 1000, 21}, {1209, 1000, 20}, {90, 100, -10},
      {1, 3, -66},          {0, 5, -100},              {-50, -100, -50}, {50, -100, -150},
      // Beyond 64 bits the percentage is held at the limit.
      {kMax, 1, kMax},      {kMin, 1, kMin},           {kMax, -1, kMin}, {kMin, -1, kMax}, {0, kMin, -100},
  };
  for (const auto& c : cases) EXPECT_EQ(growth_percent(c.now, c.last), c.percent) << c.now << " vs " << c.last;
}

// The cases drop four-digit whole numbers such as 2024, 1,234 and (2,024), while 12345 is kept.
// Parentheses mean negative even without a closing one. A minus sign counts only when attached to
// its number. A single decimal digit is scaled by ten (1.5 gives 150). Longer decimals are added
// as written (1.505 gives 100 + 505).
TEST(LineAmounts, TokensAsWritten) {
  const std::vector<std::pair<std::string, std::vector<std::int64_t>>> cases = {
      {"Revenue 5.75 9.80", {575, 980}},
      {"Net loss (50,000) (20,000)", {-5000000, -2000000}},
      {"Net loss 50,000", {5000000}},
      {"Profit for the year 2024 500,000 400,000", {50000000, 40000000}},
      {"Revenue 1,234", {}},
      {"(2,024)", {}},
      {"Revenue 12,345", {1234500}},
      {"Profit for the year ended 31/12/2024 100", {3100, 1200, 10000}},
      {"31.12.2024", {3100 + 122024}},
      {"Cash at bank 1.5", {150}},
      {"1.50", {150}},
      {"1.505", {605}},
      {"100.", {10000}},
      {"(.50)", {}},
      {".50", {5000}},
      {"Revenue - 500", {50000}},
      {"-500", {-50000}},
      {"(500", {-50000}},
      {"12345", {1234500}},
      {"-", {}},
      {"(", {}},
      {"no digits, at all.", {}},
      {"99999999999999999999 7", {700}},  // a whole number beyond 64 bits is skipped
      {"1.99999999999999999999", {100}},   // sen digits beyond 64 bits count as 0
  };
  for (const auto& [line, amounts] : cases) EXPECT_EQ(line_amounts(line), amounts) << line;
  // Huge but in range: held at the 64-bit limit rather than wrapping.
  EXPECT_EQ(line_amounts("92233720368547759"), std::vector<std::int64_t>{kMax});
  EXPECT_EQ(line_amounts("-92233720368547759"), std::vector<std::int64_t>{-kMax});
  // Every byte other than a digit is dropped, including the point, comma and minus sign.
  EXPECT_EQ(keep_digits("a1.2,3-4 x"), "1234");
}

// A figure is taken from the first line that matches with a nonzero leading amount. "Revenue 0 10"
// is passed over entirely, so last year's revenue comes from the Turnover line's 300. Later lines
// such as "TOTAL EXPENSES", "Loss for the year" and "Accumulated losses" do not overwrite earlier
// ones. CRLF line ends parse like LF.
TEST(ExtractFigures, FirstLineWithAValueWinsPerFigure) {
  const auto f = extract_figures_from_text(
      "STATEMENT OF PROFIT OR LOSS 2024 2023\r\n"
      "Revenue 0 10\r\n"
      "Turnover 200 300\n"
      "Revenue 999 999\n"
      "\n"
      "Cost of sales 300\n"
      "TOTAL EXPENSES 10 20\n"
      "Net income 300\n"
      "Loss for the year (5)\n"
      "Cash and cash equivalents (1,000.50) 77\n"
      "Retained earnings 45,000\n"
      "Accumulated losses 1\n");
  EXPECT_EQ(f.revenueCents, 20000);
  EXPECT_EQ(f.lastYearRevenueCents, 30000);
  EXPECT_EQ(f.expensesCents, 30000);
  // The winning expense line had a single amount, so last year stays 0 rather than falling back to
  // a later line.
  EXPECT_EQ(f.lastYearExpensesCents, 0);
  EXPECT_EQ(f.netCents, 30000);
  EXPECT_EQ(f.lastYearNetCents, 0);
  EXPECT_EQ(f.cashCents, -100050);
  EXPECT_EQ(f.retainedEarningsCents, 4500000);
}

// Phrase groups are tried in a fixed order. "Cost of sales" is read as an expense despite "sales",
// and "Total income from sales" is read as revenue rather than net despite "income".
TEST(ExtractFigures, GroupOrderDecidesBetweenPhrases) {
  const std::vector<std::pair<std::string, records::FinancialFigures>> cases = {
      {"Gross sales revenue 300", {.revenueCents = 30000}},
      {"Net income 300", {.netCents = 30000}},
      {"Cost of sales 300", {.expensesCents = 30000}},
      {"Net loss (50,000) (20,000)", {.netCents = -5000000, .lastYearNetCents = -2000000}},
      {"Revenue 1,234", {}},
      {"Profit for the year ended 31/12/2024 100", {.netCents = 3100, .lastYearNetCents = 1200}},
      {"Total income from sales 7 8", {.revenueCents = 700, .lastYearRevenueCents = 800}},
      {"", {}},
      {"Something else 500", {}},
  };
  for (const auto& [text, figures] : cases) EXPECT_EQ(extract_figures_from_text(text), figures) << text;
}

}  // namespace
}  // namespace orv::situation
