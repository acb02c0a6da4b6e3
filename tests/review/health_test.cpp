// The health sentences and the ordered insights of the financial situation.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/situation/health.h"

namespace orv::situation {
namespace {

using records::ChecklistItem;
using records::FinancialFigures;
using records::SituationInsight;

// Collects the insight titles in order, so tests can compare the whole sequence at once.
std::vector<std::string> titles(const std::vector<SituationInsight>& notes) {
  std::vector<std::string> out;
  for (const auto& note : notes) out.push_back(note.title);
  return out;
}

// A zero net is reported as not captured, and zero cash as "unknown". The retained-earnings note
// is still written with RM 0.00. All growth values are empty because every last-year figure is
// zero.
TEST(HealthTexts, NothingCaptured) {
  const auto f = financial_health_texts({});
  EXPECT_EQ(f.message, "No net profit/loss captured yet — upload financial statements or enter figures.");
  EXPECT_EQ(f.cashFlow, "unknown");
  EXPECT_EQ(f.cashFlowMessage, "Cash position not captured.");
  EXPECT_EQ(f.retainedEarningsNote,
            "Retained earnings reconciliation: opening balance + net profit − dividends = closing balance "
            "(current RM 0.00).");
  EXPECT_FALSE(f.revenueGrowthPct || f.expenseGrowthPct || f.netGrowthPct);
}

// Growth traces: revenue 120000 vs 100000 gives 20, expenses 1210 vs 1000 gives 21, and net
// against a zero last year gives nullopt. Last year's expenses are copied into the result
// unchanged.
TEST(HealthTexts, ProfitLossCashAndGrowth) {
  const auto profit = financial_health_texts({.revenueCents = 120000,
                                              .expensesCents = 1210,
                                              .netCents = 5000000,
                                              .cashCents = 123456,
                                              .retainedEarningsCents = -250000,
                                              .lastYearRevenueCents = 100000,
                                              .lastYearExpensesCents = 1000,
                                              .lastYearNetCents = 0});
  EXPECT_EQ(profit.message, "Company is currently profitable with RM 50,000.00 net income.");
  EXPECT_EQ(profit.cashFlow, "positive");
  EXPECT_EQ(profit.cashFlowMessage, "Positive cash position of RM 1,234.56.");
  EXPECT_NE(profit.retainedEarningsNote.find("(current -RM 2,500.00)."), std::string::npos);
  EXPECT_EQ(profit.revenueGrowthPct, 20);
  EXPECT_EQ(profit.expenseGrowthPct, 21);
  EXPECT_EQ(profit.netGrowthPct, std::nullopt);
  EXPECT_EQ(profit.lastYearExpensesCents, 1000);

  // The loss and overdraft messages print magnitudes: -100 sen reads "RM 1.00 deficit" and -1
  // reads "RM 0.01".
  const auto loss = financial_health_texts({.netCents = -100, .cashCents = -1});
  EXPECT_EQ(loss.message, "Company is currently loss-making with RM 1.00 deficit.");
  EXPECT_EQ(loss.cashFlow, "negative");
  EXPECT_EQ(loss.cashFlowMessage, "Negative cash position (overdraft) of RM 0.01.");

  // The most negative sum is negated without overflow.
  const auto extreme = financial_health_texts({.netCents = std::numeric_limits<std::int64_t>::min()});
  EXPECT_EQ(extreme.message, "Company is currently loss-making with RM 92,233,720,368,547,758.08 deficit.");
}

// The label and law are derived from the key, so the expected insight bodies can be written out
// from the key alone.
ChecklistItem item(std::string key, std::string status) {
  return {key, "Label " + key, "Law " + key, std::move(status), ""};
}

// Only missing and non_compliant items produce insights, in checklist order; the compliant "b"
// gives none. Missing is a warning and non_compliant is critical. Because payroll is missing, a
// payroll warning follows the checklist notes. The zero net adds no financial insight.
TEST(Insights, NothingCapturedGivesChecklistAndPayrollOnly) {
  const std::vector<ChecklistItem> items = {item("a", "missing"), item("b", "compliant"), item("payroll", "missing"),
                                            item("c", "non_compliant")};
  const auto notes = situation_insights("sdn_bhd", items, financial_health_texts({}));
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0], (SituationInsight{"compliance", "warning", "Missing: Label a",
                                        "Label a is required under Law a. Upload the supporting document in the "
                                        "intake view before release."}));
  EXPECT_EQ(notes[1].title, "Missing: Label payroll");
  EXPECT_EQ(notes[2], (SituationInsight{"compliance", "critical", "Non-compliant: Label c",
                                        "Label c is on file but a linked statutory deadline is overdue. Regularise "
                                        "before release."}));
  EXPECT_EQ(notes[3], (SituationInsight{"payroll", "warning", "Payroll obligations outstanding",
                                        "EPF / SOCSO / EIS submissions are missing. Confirm monthly contributions are "
                                        "remitted by the 15th of the following month."}));
}

// Traces: revenue 90 vs 100 gives -10%, reported as "contracted" with the sign kept. Expenses 1209
// vs 1000 give 20%, reported as info. The second payroll item with status "done" does not stop the
// "current" insight. For plt, the payroll and dividend bodies cite LLP Act 2012.
TEST(Insights, ProfitableYearInOrder) {
  const auto financial = financial_health_texts({.revenueCents = 90,
                                                 .expensesCents = 1209,
                                                 .netCents = 5000000,
                                                 .retainedEarningsCents = 700,
                                                 .lastYearRevenueCents = 100,
                                                 .lastYearExpensesCents = 1000});
  const auto notes = situation_insights("plt", {item("payroll", "compliant"), item("payroll", "done")}, financial);
  EXPECT_EQ(titles(notes), (std::vector<std::string>{"Profitable year", "Revenue trend", "Expense trend",
                                                     "Projected tax liability", "Payroll obligations current",
                                                     "Dividend policy"}));
  EXPECT_EQ(notes[0].body, "Company is currently profitable with RM 50,000.00 net income. (expenses RM 12.09).");
  EXPECT_EQ(notes[1].body, "Revenue contracted -10% vs last year (RM 0.90 this year).");
  EXPECT_EQ(notes[2].severity, "info");
  EXPECT_EQ(notes[2].body, "Expenses grew 20% vs last year.");
  EXPECT_EQ(notes[3].body,
            "Taxable profit around RM 50,000.00; Malaysian corporate tax 24% (17% on the first RM150k band for small "
            "companies, 24% above). Allowable deductions and capital allowances reduce the charge — file Form C "
            "under the Income Tax Act 1967.");
  EXPECT_EQ(notes[4].body, "EPF / SOCSO / EIS submissions under LLP Act 2012 are up to date for the captured period.");
  EXPECT_EQ(notes[5].body,
            "With retained earnings of RM 7.00, consider a dividend policy subject to liquidity and solvency tests "
            "under LLP Act 2012.");

  // Net profit without retained earnings: no dividend insight.
  EXPECT_EQ(titles(situation_insights("public_listed", {}, financial_health_texts({.netCents = 5000000}))),
            (std::vector<std::string>{"Profitable year", "Projected tax liability"}));
}

// In a loss year, negative cash adds the working-capital insight, and the cost-control insight
// comes last. Expenses rising 21% here are a warning, while the profitable test's 20% was info.
TEST(Insights, LossMakingYearEndsWithWorkingCapitalAndCostControl) {
  const auto financial =
      financial_health_texts({.expensesCents = 1210, .netCents = -100, .cashCents = -1, .lastYearExpensesCents = 1000});
  const auto notes = situation_insights("private_other", {item("payroll", "compliant")}, financial);
  EXPECT_EQ(titles(notes), (std::vector<std::string>{"Loss-making year", "Expense trend", "Payroll obligations current",
                                                     "Working capital & financing", "Cost control"}));
  EXPECT_EQ(notes[0], (SituationInsight{"financial_health", "warning", "Loss-making year",
                                        "Company is currently loss-making with RM 1.00 deficit. Review cost drivers "
                                        "and working capital."}));
  EXPECT_EQ(notes[1].severity, "warning");
  EXPECT_EQ(notes[1].body, "Expenses grew 21% vs last year.");
  // For private_other, the payroll body cites the Income Tax Act instead of an LLP or Companies
  // Act.
  EXPECT_NE(notes[2].body.find("under Income Tax Act 1967"), std::string::npos);
  EXPECT_EQ(notes[3].body,
            "Negative cash position suggests review of receivables, credit terms or loan restructuring to fund "
            "operations.");
  EXPECT_EQ(notes[4], (SituationInsight{"strategic", "warning", "Cost control",
                                        "Loss-making year — target cost control and margin improvement ahead of the "
                                        "next filing cycle."}));

  // With zero net there is no profit or loss insight, so the expense trend comes first; a fall is
  // worded "fell" with its negative sign kept.
  const auto falling = financial_health_texts({.expensesCents = 500, .lastYearExpensesCents = 1000});
  EXPECT_EQ(situation_insights("sdn_bhd", {}, falling).at(0).body, "Expenses fell -50% vs last year.");
}

}  // namespace
}  // namespace orv::situation
