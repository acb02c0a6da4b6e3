/*
 * Turns a client's figures into display sentences and advisory insights. financial_health_texts
 * copies the eight figures, picks the net and cash sentences by sign and computes three growth
 * percentages. situation_insights reads that result with the checklist items and the class's
 * governing act, adding notes in a fixed order: compliance, financial health, tax, payroll,
 * strategy. Negative sums are negated in Int128 before formatting, so even the most negative
 * 64-bit value prints.
 */
#include "modules/situation/health.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "modules/preview/checklist.h"
#include "modules/preview/entity.h"
#include "modules/situation/money.h"

namespace orv::situation {
namespace {

using records::SituationInsight;

// The growth percentage as a signed whole number ("-10").
std::string trend_words(std::int64_t percent, std::string_view up, std::string_view down) {
  // The sign stays on the number: trend_words(-10, "grew", "contracted") gives "contracted -10".
  return fmt::format("{} {}", percent >= 0 ? up : down, percent);
}

}  // namespace

std::string_view governing_act(std::string_view entity_class) {
  // The class must equal the preview constants exactly; anything else, an unknown class included,
  // falls to the income tax act.
  if (entity_class == preview::kSdnBhd) return "Companies Act 2016";
  if (entity_class == preview::kPlt) return "LLP Act 2012";
  return "Income Tax Act 1967";
}

records::SituationFinancials financial_health_texts(const records::FinancialFigures& f) {
  records::SituationFinancials out;
  out.revenueCents = f.revenueCents;
  out.expensesCents = f.expensesCents;
  out.netCents = f.netCents;
  out.cashCents = f.cashCents;
  out.retainedEarningsCents = f.retainedEarningsCents;
  out.lastYearRevenueCents = f.lastYearRevenueCents;
  out.lastYearExpensesCents = f.lastYearExpensesCents;
  out.lastYearNetCents = f.lastYearNetCents;

  // A net of exactly 0 is read as not captured, even for a break-even year.
  if (f.netCents > 0) {
    out.message = fmt::format("Company is currently profitable with {} net income.", format_ringgit(f.netCents));
  } else if (f.netCents < 0) {
    out.message = fmt::format("Company is currently loss-making with {} deficit.", format_ringgit(-Int128{f.netCents}));
  } else {
    out.message = "No net profit/loss captured yet — upload financial statements or enter figures.";
  }

  // A cash figure of 0 reads as "unknown", not as a zero balance.
  if (f.cashCents > 0) {
    out.cashFlow = "positive";
    out.cashFlowMessage = fmt::format("Positive cash position of {}.", format_ringgit(f.cashCents));
  } else if (f.cashCents < 0) {
    out.cashFlow = "negative";
    out.cashFlowMessage =
        fmt::format("Negative cash position (overdraft) of {}.", format_ringgit(-Int128{f.cashCents}));
  } else {
    out.cashFlow = "unknown";
    out.cashFlowMessage = "Cash position not captured.";
  }

  // This note is always produced; a retained figure of 0 shows as "RM 0.00".
  out.retainedEarningsNote = fmt::format(
      "Retained earnings reconciliation: opening balance + net profit − dividends = closing balance (current {}).",
      format_ringgit(f.retainedEarningsCents));
  // Each growth is none when last year's figure is 0, and those trend notes are then left out.
  out.revenueGrowthPct = growth_percent(f.revenueCents, f.lastYearRevenueCents);
  out.expenseGrowthPct = growth_percent(f.expensesCents, f.lastYearExpensesCents);
  out.netGrowthPct = growth_percent(f.netCents, f.lastYearNetCents);
  return out;
}

std::vector<SituationInsight> situation_insights(std::string_view entity_class,
                                                 const std::vector<records::ChecklistItem>& items,
                                                 const records::SituationFinancials& financial) {
  std::vector<SituationInsight> notes;
  // Notes are appended in call order, which is the order the screen lists them.
  auto add = [&](std::string_view category, std::string_view severity, std::string title, std::string body) {
    notes.push_back({std::string(category), std::string(severity), std::move(title), std::move(body)});
  };
  const std::string_view act = governing_act(entity_class);
  const std::int64_t net = financial.netCents;

  // Items keep their checklist order. Any status other than missing or non-compliant adds no note.
  for (const auto& item : items) {
    if (item.status == preview::kItemMissing) {
      add("compliance", "warning", fmt::format("Missing: {}", item.label),
          fmt::format("{} is required under {}. Upload the supporting document in the intake view before release.",
                      item.label, item.law));
    } else if (item.status == preview::kItemNonCompliant) {
      add("compliance", "critical", fmt::format("Non-compliant: {}", item.label),
          fmt::format("{} is on file but a linked statutory deadline is overdue. Regularise before release.",
                      item.label));
    }
  }

  // The body reuses the net sentence built by financial_health_texts, so it depends on that
  // message already being filled.
  if (net > 0) {
    add("financial_health", "info", "Profitable year",
        fmt::format("{} (expenses {}).", financial.message, format_ringgit(financial.expensesCents)));
  } else if (net < 0) {
    add("financial_health", "warning", "Loss-making year",
        fmt::format("{} Review cost drivers and working capital.", financial.message));
  }
  if (const auto growth = financial.revenueGrowthPct) {
    add("financial_health", "info", "Revenue trend",
        fmt::format("Revenue {}% vs last year ({} this year).", trend_words(*growth, "grew", "contracted"),
                    format_ringgit(financial.revenueCents)));
  }
  if (const auto growth = financial.expenseGrowthPct) {
    // The percentage is truncated before this test, so 20.9% growth becomes 20 and stays "info"; a
    // warning starts at 21.
    add("financial_health", *growth >= 21 ? "warning" : "info", "Expense trend",
        fmt::format("Expenses {}% vs last year.", trend_words(*growth, "grew", "fell")));
  }
  // Net profit stands in for taxable profit; only the amount varies in this fixed text.
  if (net > 0) {
    add("tax_planning", "info", "Projected tax liability",
        fmt::format("Taxable profit around {}; Malaysian corporate tax 24% (17% on the first RM150k band for small "
                    "companies, 24% above). Allowable deductions and capital allowances reduce the charge — file "
                    "Form C under the Income Tax Act 1967.",
                    format_ringgit(net)));
  }
  // Only the first item keyed "payroll" is read; with no such item, no payroll note is added.
  const auto payroll = std::ranges::find(items, std::string_view("payroll"), &records::ChecklistItem::key);
  if (payroll != items.end()) {
    if (payroll->status == preview::kItemCompliant) {
      add("payroll", "info", "Payroll obligations current",
          fmt::format("EPF / SOCSO / EIS submissions under {} are up to date for the captured period.", act));
    } else {
      add("payroll", "warning", "Payroll obligations outstanding",
          fmt::format("EPF / SOCSO / EIS submissions are {}. Confirm monthly contributions are remitted by the 15th "
                      "of the following month.",
                      payroll->status));
    }
  }
  if (net > 0 && financial.retainedEarningsCents > 0) {
    add("strategic", "info", "Dividend policy",
        fmt::format("With retained earnings of {}, consider a dividend policy subject to liquidity and solvency tests "
                    "under {}.",
                    format_ringgit(financial.retainedEarningsCents), act));
  }
  // This depends on cash alone, so it can appear alongside a profitable year.
  if (financial.cashCents < 0) {
    add("strategic", "warning", "Working capital & financing",
        "Negative cash position suggests review of receivables, credit terms or loan restructuring to fund "
        "operations.");
  }
  // A loss yields this strategic warning in addition to the financial-health warning added
  // earlier.
  if (net < 0) {
    add("strategic", "warning", "Cost control",
        "Loss-making year — target cost control and margin improvement ahead of the next filing cycle.");
  }
  return notes;
}

}  // namespace orv::situation
