/*
 * Checks a ledger batch against company-level audit thresholds and per-record rules, and pairs the
 * result with the statutory due dates. check_ledger_batch computes the due dates first, since an
 * unreadable FYE is its only error. It then collects at most one company warning, followed by each
 * row's findings in row order. Critical findings clear the can-proceed flag; warnings never do.
 * All money is in sen, so every limit is a ringgit value times 100.
 */
#include "modules/compliance/batch_rules.h"

#include <fmt/format.h>

#include "core/text.h"
#include "modules/compliance/due_dates.h"

namespace orv::compliance {
namespace {

using records::MissingFieldReport;
using records::RawRecord;

// Severity strings stored on each finding; the can-proceed test compares against kCritical.
constexpr std::string_view kCritical = "Critical";
constexpr std::string_view kWarning = "Warning";

// Sen limits.
constexpr std::int64_t kPltAuditTurnover = 300'000'000;    // RM3,000,000
// A company other than a PLT is exempt from audit when at least two of these three limits hold;
// each limit is inclusive.
constexpr std::int64_t kSmallTurnover = 200'000'000;       // RM2,000,000
constexpr std::int64_t kSmallAssets = 200'000'000;         // RM2,000,000
constexpr std::int64_t kSmallEmployees = 20;
// Amounts strictly above this need their own e-invoice UUID; exactly 1,000,000 sen passes.
constexpr std::int64_t kIndividualInvoiceLimit = 1'000'000;  // RM10,000
// A delay of 61 days or more is flagged, while 60 days still passes.
constexpr std::int64_t kRecordingDelayDays = 61;

bool is_blank(std::string_view text) { return trim(text).empty(); }

// A UUID that names a consolidated e-invoice instead of this transaction's
// own counts as none.
bool has_individual_uuid(const std::optional<std::string>& uuid) {
  // Matching is done on the trimmed, lower-cased text, so "Consolidated batch" or "SUMMARY" in any
  // case counts as no individual UUID.
  if (!uuid || is_blank(*uuid)) return false;
  const auto lowered = ascii_lower(trim(*uuid));
  for (const std::string_view pooled : {"consolid", "summary", "aggregate"}) {
    if (lowered.find(pooled) != std::string::npos) return false;
  }
  return true;
}

void add_company_finding(const records::ClientProfile& profile, std::vector<MissingFieldReport>& findings) {
  // A PLT gets only the turnover test and returns before the three-threshold count is made.
  if (is_plt_entity(profile.entity_type)) {
    // Turnover of exactly 300,000,000 sen does not trigger the warning. The message prints whole
    // ringgit, since integer division drops the sen.
    if (profile.annual_turnover_cents > kPltAuditTurnover) {
      findings.push_back(warning_finding(
          "Statutory Audit (PLT)",
          fmt::format("PLT revenue of RM{} exceeds RM3,000,000. An external statutory audit report is mandatory.",
                      profile.annual_turnover_cents / 100)));
    }
    return;
  }
  // Each limit met adds one. For example, turnover 150,000,000, assets 250,000,000 and 25
  // employees meet only one limit, so the warning is added.
  const int limits_met = (profile.annual_turnover_cents <= kSmallTurnover ? 1 : 0) +
                         (profile.total_assets_cents <= kSmallAssets ? 1 : 0) +
                         (profile.employee_count <= kSmallEmployees ? 1 : 0);
  if (limits_met >= 2) return;
  findings.push_back(warning_finding(
      "Statutory Audit (Sdn Bhd)",
      fmt::format("Company meets only {} of 3 SSM exemption thresholds (Turnover <= RM2,000,000, Assets <= "
                  "RM2,000,000, Employees <= 20). An external statutory audit report is mandatory.",
                  limits_met)));
}

void add_record_findings(std::uint64_t index, const RawRecord& row, std::vector<MissingFieldReport>& findings) {
  // An amount over the limit with a missing, blank or pooled UUID gives a critical finding.
  if (row.amount_cents > kIndividualInvoiceLimit && !has_individual_uuid(row.lhdn_uuid)) {
    findings.push_back(critical_finding(index, row.invoice_num, "LHDN e-Invoice UUID",
                                        "Individual transaction exceeds RM10,000 limit. Consolidated e-Invoicing "
                                        "is legally prohibited; an individual LHDN UUID is mandatory."));
  }
  if (is_blank(row.voucher_ref)) {
    findings.push_back(critical_finding(index, row.invoice_num, "Voucher Ref",
                                        "Payment voucher/receipt reference is missing; the transaction cannot be "
                                        "traced to source documents for tax-deductibility review."));
  }
  if (is_blank(row.coa_account_code)) {
    findings.push_back(critical_finding(
        index, row.invoice_num, "COA Account Code",
        "Chart of Accounts mapping is missing; ledger postings cannot be reconciled to the trial balance."));
  }
  if (is_blank(row.narration)) {
    findings.push_back(critical_finding(
        index, row.invoice_num, "Narration",
        "Transaction narration is missing; the business purpose cannot be evaluated for tax deductibility."));
  }
  // Both dates are read after trimming. If either one does not parse, the delay rule is skipped
  // without a finding.
  const auto invoiced = parse_date(trim(row.invoice_date));
  const auto entered = parse_date(trim(row.entry_date));
  if (!invoiced || !entered) return;
  // An entry 61 days after the invoice date is flagged; an entry 60 days after is not. An entry
  // dated before the invoice gives a negative delay and passes.
  const auto delay = days_between(*invoiced, *entered);
  if (delay < kRecordingDelayDays) return;
  // This warning is built directly with kWarning, so unlike warning_finding it keeps the row index
  // and invoice number.
  findings.push_back(MissingFieldReport{
      index, row.invoice_num, "Recording delay (s.245)",
      fmt::format("Transaction logged late (Violates Companies Act 60-day recording rule). Invoice dated {} was "
                  "entered {} days later on {}.",
                  format_date(*invoiced), delay, format_date(*entered)),
      std::string(kWarning)});
}

}  // namespace

MissingFieldReport critical_finding(std::uint64_t row_index, std::string_view invoice_num,
                                    std::string_view field_name, std::string reason) {
  return {row_index, std::string(invoice_num), std::string(field_name), std::move(reason), std::string(kCritical)};
}

MissingFieldReport warning_finding(std::string_view field_name, std::string reason) {
  return {0, "", std::string(field_name), std::move(reason), std::string(kWarning)};
}

Result<records::BatchValidationResponse, std::string> check_ledger_batch(const records::ClientProfile& profile,
                                                                         std::vector<RawRecord> rows,
                                                                         Date today) {
  // The due dates decide whether there is a report at all, so they come first.
  const auto due = statutory_due_dates(profile.entity_type, profile.fye_date, today);
  // An FYE that does not parse ends the check before any finding is collected.
  if (!due) return unexpected(std::string(kInvalidFyeDate));

  std::vector<MissingFieldReport> findings;
  add_company_finding(profile, findings);
  // Indices are the zero-based positions of the rows in the batch as given.
  for (std::size_t i = 0; i < rows.size(); ++i) add_record_findings(i, rows[i], findings);
  // The flag is also true when there are no findings at all; warnings alone never block the batch.
  const bool can_proceed =
      std::ranges::none_of(findings, [](const MissingFieldReport& f) { return f.severity == kCritical; });

  records::BatchValidationResponse response;
  // Braced initialisation evaluates left to right, so rows.size() is read before the rows are
  // moved into the preview.
  response.preview = {profile.company_name, rows.size(), std::move(rows), std::move(findings), can_proceed};
  // The SSM and LHDN dates go out as text, and days_remaining is passed on unchanged.
  response.deadlines = {format_date(due->ssm), format_date(due->lhdn), due->days_remaining};
  return response;
}

}  // namespace orv::compliance
