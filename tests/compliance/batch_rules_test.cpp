/*
 * Tests check_ledger_batch, which takes a client profile, ledger rows and a fixed "today" and
 * returns a preview of findings, the echoed records, a can_proceed flag and the statutory due
 * dates. The helpers build a small Sdn Bhd profile and a record that trigger no finding, so each
 * case changes one field and expects only the findings that field causes. Table-driven cases pin
 * the company audit warning, the e-invoice UUID rule and the 60-day recording rule, including
 * their boundary values and exact wording. Further tests cover the order of findings, when the
 * batch may proceed, and the due dates. An FYE that is not a date fails the whole call with an
 * error string instead of producing a preview.
 */
#include "modules/compliance/batch_rules.h"

#include <gtest/gtest.h>

namespace orv::compliance {
namespace {

using records::ClientProfile;
using records::MissingFieldReport;
using records::RawRecord;

// A fixed today keeps days_remaining stable. From 2026-08-12 to the Sdn Bhd LHDN date of
// 2026-08-31 is 19 days.
const Date kToday = parse_date("2026-08-12").value();

ClientProfile small_sdn_bhd() {
  // Every figure sits inside the exemption limits checked below, so this profile alone produces no
  // company-level finding.
  return {"Alpha Trading Sdn. Bhd.", "Sdn Bhd", 100'000'000, 50'000'000, 5, "2025-12-31"};
}

// A record that breaks no rule.
RawRecord clean_record(std::string invoice = "INV-1") {
  // The amount of 50,000 cents (RM500) is far below the RM10,000 UUID limit, and the invoice and
  // entry dates are four days apart, so the row raises nothing.
  return {invoice,      "PV-1",          "2025-03-01", "2025-03-05", 50'000,
          "SR",         std::nullopt,    std::nullopt, "4000",       "Sale of goods"};
}

std::vector<std::string> field_names(const std::vector<MissingFieldReport>& findings) {
  std::vector<std::string> names;
  for (const auto& f : findings) names.push_back(f.missing_field_name);
  return names;
}

// A failed call is reported by EXPECT_TRUE, and value_or then returns an empty response so the
// calling test carries on instead of aborting.
records::BatchValidationResponse check(const ClientProfile& profile, std::vector<RawRecord> rows = {}) {
  auto response = check_ledger_batch(profile, std::move(rows), kToday);
  EXPECT_TRUE(response) << response.error();
  return response.value_or(records::BatchValidationResponse{});
}

struct CompanyCase {
  const char* entity;
  std::int64_t turnover, assets, employees;
  const char* expected_reason;  // nullptr: no company-level finding
};

TEST(CheckLedgerBatch, CompanyLevelAuditWarnings) {
  // The PLT rule looks only at turnover. 300,000,000 cents (exactly RM3,000,000) passes and one
  // cent more warns, and the message drops the cents ("RM3000000"). The Sdn Bhd rule warns when at
  // most one of the three limits is met, stays quiet with two met, and counts negative figures as
  // meeting a limit.
  const CompanyCase cases[] = {
      {"PLT", 300'000'000, 0, 0, nullptr},
      {"PLT", 300'000'001, 0, 0,
       "PLT revenue of RM3000000 exceeds RM3,000,000. An external statutory audit report is mandatory."},
      {"Acme plt", 350'000'000, 900'000'000, 500, 
       "PLT revenue of RM3500000 exceeds RM3,000,000. An external statutory audit report is mandatory."},
      {"Sdn Bhd", 200'000'000, 200'000'001, 21,
       "Company meets only 1 of 3 SSM exemption thresholds (Turnover <= RM2,000,000, Assets <= RM2,000,000, "
       "Employees <= 20). An external statutory audit report is mandatory."},
      {"Sdn Bhd", 200'000'000, 200'000'000, 50, nullptr},
      {"Sdn Bhd", 200'000'001, 200'000'001, 21,
       "Company meets only 0 of 3 SSM exemption thresholds (Turnover <= RM2,000,000, Assets <= RM2,000,000, "
       "Employees <= 20). An external statutory audit report is mandatory."},
      {"Sdn Bhd", -5, -5, -5, nullptr},  // negative figures meet a limit
      // Not a PLT by its text, so the company test applies.
      {"Limited Liability Partnership", 400'000'000, 400'000'000, 5,
       "Company meets only 1 of 3 SSM exemption thresholds (Turnover <= RM2,000,000, Assets <= RM2,000,000, "
       "Employees <= 20). An external statutory audit report is mandatory."},
      {"sole proprietorship", 100, 100, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entity) + " " + std::to_string(c.turnover));
    auto profile = small_sdn_bhd();
    profile.entity_type = c.entity;
    profile.annual_turnover_cents = c.turnover;
    profile.total_assets_cents = c.assets;
    profile.employee_count = c.employees;
    const auto findings = check(profile).preview.missing_fields;
    if (!c.expected_reason) {
      EXPECT_TRUE(findings.empty());
      continue;
    }
    // A company-level finding uses row_index 0 and an empty invoice number, so it shares index 0
    // with the first record and is told apart by its field name.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].compliance_reason, c.expected_reason);
    EXPECT_EQ(findings[0].severity, "Warning");
    EXPECT_EQ(findings[0].row_index, 0u);
    EXPECT_EQ(findings[0].invoice_num, "");
    EXPECT_EQ(findings[0].missing_field_name, std::string(c.expected_reason).starts_with("PLT")
                                                  ? "Statutory Audit (PLT)"
                                                  : "Statutory Audit (Sdn Bhd)");
  }
}

struct UuidCase {
  std::int64_t amount;
  std::optional<std::string> uuid;
  bool critical;
};

TEST(CheckLedgerBatch, LargeAmountsNeedTheirOwnEInvoiceUuid) {
  // The limit is 1,000,000 cents (RM10,000): that exact amount passes and one cent more needs a
  // UUID. A missing, empty or all-blank UUID counts as absent, as does any text holding
  // "consolidated", "summary" or "aggregate" in any letter case. A negative amount is never
  // flagged.
  const UuidCase cases[] = {
      {1'000'000, std::nullopt, false},
      {1'000'001, std::nullopt, true},
      {1'000'001, "", true},
      {1'000'001, " \t", true},
      {1'000'001, "CONSOLIDATED-2025", true},
      {1'000'001, "consolidated-2025", true},
      {1'000'001, "Monthly SUMMARY 03", true},
      {1'000'001, "AGGREGATE", true},
      {1'000'001, "3f2504e0-4f89-11d3-9a0c-0305e82c3301", false},
      {-5'000'000, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " " + c.uuid.value_or("(none)"));
    auto row = clean_record();
    row.amount_cents = c.amount;
    row.lhdn_uuid = c.uuid;
    const auto findings = check(small_sdn_bhd(), {row}).preview.missing_fields;
    if (!c.critical) {
      EXPECT_TRUE(findings.empty());
      continue;
    }
    ASSERT_EQ(findings.size(), 1u);
    // The fields are row index, invoice number, field name, reason and severity. The UUID finding
    // is the only one in these cases marked Critical.
    EXPECT_EQ(findings[0], (MissingFieldReport{0, "INV-1", "LHDN e-Invoice UUID",
                                               "Individual transaction exceeds RM10,000 limit. Consolidated "
                                               "e-Invoicing is legally prohibited; an individual LHDN UUID is "
                                               "mandatory.",
                                               "Critical"}));
  }
}

struct DelayCase {
  const char* invoice;
  const char* entry;
  const char* expected_reason;  // nullptr: no finding
};

TEST(CheckLedgerBatch, EntriesSixtyOneDaysLateAreWarned) {
  // A 60-day gap passes and 61 days warns. In 2025, 2025-01-01 to 2025-03-03 is 31 + 28 + 2 = 61
  // days; in 2024, 2024-01-01 to 2024-03-02 is 31 + 29 + 1 = 61 days. Dates are trimmed before
  // use. Unreadable dates, an impossible date and an entry dated before its invoice all give no
  // finding rather than an error.
  const DelayCase cases[] = {
      {"2025-01-01", "2025-03-02", nullptr},  // 60 days
      {"2025-01-01", "2025-03-03",
       "Transaction logged late (Violates Companies Act 60-day recording rule). Invoice dated 2025-01-01 was "
       "entered 61 days later on 2025-03-03."},
      {" 2024-01-01 ", "\t2024-03-02", 
       "Transaction logged late (Violates Companies Act 60-day recording rule). Invoice dated 2024-01-01 was "
       "entered 61 days later on 2024-03-02."},  // leap February, blanks trimmed
      {"2025-01-01", "2026-01-01",
       "Transaction logged late (Violates Companies Act 60-day recording rule). Invoice dated 2025-01-01 was "
       "entered 365 days later on 2026-01-01."},
      {"2025-03-03", "2025-01-01", nullptr},  // entered before the invoice
      {"01/01/2025", "2025-06-01", nullptr},
      {"2025-01-01", "2025-02-30", nullptr},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.invoice) + " -> " + c.entry);
    auto row = clean_record("INV-9");
    row.invoice_date = c.invoice;
    row.entry_date = c.entry;
    // Placing a clean row first makes the expected finding's row_index 1, which shows the index is
    // the zero-based position in the batch.
    const auto findings = check(small_sdn_bhd(), {clean_record(), row}).preview.missing_fields;
    if (!c.expected_reason) {
      EXPECT_TRUE(findings.empty());
      continue;
    }
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], (MissingFieldReport{1, "INV-9", "Recording delay (s.245)", c.expected_reason, "Warning"}));
  }
}

TEST(CheckLedgerBatch, FindingsComeInRuleOrderAndBlankMeansWhiteSpaceOnly) {
  auto profile = small_sdn_bhd();
  profile.employee_count = 999;
  // Employees (999) and assets fail their limits while turnover still meets its limit. One limit
  // met out of three is enough to trigger the warning.
  profile.total_assets_cents = 999'999'999;  // one limit met: the company warning comes first
  auto bad = clean_record("INV-2");
  bad.voucher_ref = " ";
  bad.coa_account_code = "";
  bad.narration = "\xC2\xA0\t";  // no-break space counts as blank
  // 2,000,000 cents is RM20,000, and the clean record has no UUID, so this row gets the Critical
  // UUID finding.
  bad.amount_cents = 2'000'000;
  bad.invoice_date = "2025-01-01";
  bad.entry_date = "2025-06-01";
  auto report = check(profile, {clean_record("INV-1"), bad}).preview;

  // The company finding comes first. The record's findings then follow in a fixed rule order:
  // UUID, voucher, account code, narration, delay.
  EXPECT_EQ(field_names(report.missing_fields),
            (std::vector<std::string>{"Statutory Audit (Sdn Bhd)", "LHDN e-Invoice UUID", "Voucher Ref",
                                      "COA Account Code", "Narration", "Recording delay (s.245)"}));
  // Index 0 is the company-level finding, so the loop starts at 1 to check only the record's
  // findings.
  for (std::size_t i = 1; i < report.missing_fields.size(); ++i) {
    EXPECT_EQ(report.missing_fields[i].row_index, 1u);
    EXPECT_EQ(report.missing_fields[i].invoice_num, "INV-2");
  }
  EXPECT_EQ(report.missing_fields[2].compliance_reason,
            "Payment voucher/receipt reference is missing; the transaction cannot be traced to source documents "
            "for tax-deductibility review.");
  EXPECT_EQ(report.missing_fields[3].compliance_reason,
            "Chart of Accounts mapping is missing; ledger postings cannot be reconciled to the trial balance.");
  EXPECT_EQ(report.missing_fields[4].compliance_reason,
            "Transaction narration is missing; the business purpose cannot be evaluated for tax deductibility.");
  // Some finding in this batch blocks it. The next test shows that warnings alone leave
  // can_proceed true.
  EXPECT_FALSE(report.can_proceed);
  EXPECT_EQ(report.total_rows, 2u);
  EXPECT_EQ(report.records, (std::vector<RawRecord>{clean_record("INV-1"), bad}));  // unchanged, same order
}

TEST(CheckLedgerBatch, WarningsNeverBlockAndAnEmptyBatchProceeds) {
  // The entry date is ten months after the 2025-03-01 invoice, and a PLT turnover of RM9,000,000
  // exceeds the PLT limit, so the result is exactly two warnings.
  auto late = clean_record();
  late.entry_date = "2025-12-31";
  auto profile = small_sdn_bhd();
  profile.entity_type = "PLT";
  profile.annual_turnover_cents = 900'000'000;
  const auto warned = check(profile, {late}).preview;
  EXPECT_EQ(warned.missing_fields.size(), 2u);
  EXPECT_TRUE(warned.can_proceed);

  // An empty batch still copies the company name, reports zero rows and may proceed.
  const auto empty = check(small_sdn_bhd()).preview;
  EXPECT_EQ(empty.company_name, "Alpha Trading Sdn. Bhd.");
  EXPECT_EQ(empty.total_rows, 0u);
  EXPECT_TRUE(empty.records.empty());
  EXPECT_TRUE(empty.missing_fields.empty());
  EXPECT_TRUE(empty.can_proceed);
}

TEST(CheckLedgerBatch, AnswersTheDueDatesOrFailsOnAnFyeThatIsNoDate) {
  auto profile = small_sdn_bhd();
  profile.fye_date = " 2025-12-31 ";
  // The FYE is trimmed first. For a Sdn Bhd, SSM is due 6 months after the FYE and LHDN 8 months
  // after, and days_remaining counts to LHDN (19). A PLT's SSM date is 90 days after the FYE, and
  // its count goes to that date, 2026-03-31, which was 134 days before today.
  EXPECT_EQ(check(profile).deadlines, (records::StatutoryDueDates{"2026-06-30", "2026-08-31", 19}));
  profile.entity_type = "PLT";
  EXPECT_EQ(check(profile).deadlines, (records::StatutoryDueDates{"2026-03-31", "2026-08-31", -134}));

  // Each malformed FYE makes the whole call return the same error, even though the batch holds a
  // valid record.
  for (const char* fye : {"31/12/2025", "2025-02-30", "", "2025-12-31T00:00:00"}) {
    SCOPED_TRACE(fye);
    profile.fye_date = fye;
    EXPECT_EQ(check_ledger_batch(profile, {clean_record()}, kToday),
              (Result<records::BatchValidationResponse, std::string>(
                  unexpected(std::string("fye_date must be a valid YYYY-MM-DD date")))));
  }
}

}  // namespace
}  // namespace orv::compliance
