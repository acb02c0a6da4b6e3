/*
 * Defines the statutory checklist for each entity class and grades it against the client's intake
 * and filing deadlines. statutory_items picks a fixed table: none for public listed companies,
 * separate tables for Sdn Bhd and PLT, and the private table for every other class, unknown
 * included. statutory_checklist marks an item missing when none of its evidence intake types has a
 * document. It marks it non-compliant when evidence exists but its linked filing deadline is
 * overdue, and compliant otherwise.
 */
#include "modules/preview/checklist.h"

#include <map>
#include <string>

#include <fmt/format.h>

#include "modules/preview/entity.h"

namespace orv::preview {
namespace {

constexpr std::string_view kPayrollLabel = "Payroll — EPF / SOCSO / EIS";
constexpr std::string_view kPayrollLaw = "EPF Act 1991 · SOCSO Act 1969 · EIS Act 2017";

// Entries are key, label, law, intake types that count as evidence, and the linked deadline filing
// type; nullopt means no deadline check. The function-local static is built once and returned by
// reference, so spans over it stay valid.
const std::vector<StatutoryItem>& sdn_bhd_items() {
  static const std::vector<StatutoryItem> items = {
      {"financial_statements", "Financial Statements (MPERS/MFRS)", "Companies Act 2016 · s.245",
       {"financial_statements"}, std::nullopt},
      {"annual_return", "Annual Return (SSM)", "Companies Act 2016 · s.68", {"ssm_annual_return"},
       "ssm_annual_return"},
      {"tax_filings", "Tax Computation (Form C)", "Income Tax Act 1967", {"tax_filings"}, "lhdn_tax"},
      {"payroll", kPayrollLabel, kPayrollLaw, {"payroll"}, "epf_socso"},
      {"statutory_declarations", "Directors' Statutory Declarations", "Companies Act 2016 · s.578",
       {"governance_docs"}, std::nullopt},
  };
  return items;
}

// The annual declaration accepts either an SSM annual return or governance documents as evidence.
const std::vector<StatutoryItem>& plt_items() {
  static const std::vector<StatutoryItem> items = {
      {"financial_records", "Accounting Records", "LLP Act 2012 · s.34", {"financial_statements"}, std::nullopt},
      {"annual_declaration", "Annual Declaration", "LLP Act 2012 · s.68", {"ssm_annual_return", "governance_docs"},
       std::nullopt},
      {"tax_filings", "Tax Computation", "Income Tax Act 1967", {"tax_filings"}, "lhdn_tax"},
      {"payroll", kPayrollLabel, kPayrollLaw, {"payroll"}, "epf_socso"},
      {"partner_declarations", "Partners' Declarations", "LLP Act 2012", {"governance_docs"}, std::nullopt},
  };
  return items;
}

// Also used for any class not matched in statutory_items.
const std::vector<StatutoryItem>& private_items() {
  static const std::vector<StatutoryItem> items = {
      {"financial_records", "Financial / Accounting Records", "Income Tax Act 1967 · record-keeping",
       {"financial_statements", "governance_docs"}, std::nullopt},
      {"tax_filings", "Tax Computation (B Form / business)", "Income Tax Act 1967", {"tax_filings"}, "lhdn_tax"},
      {"payroll", kPayrollLabel, kPayrollLaw, {"payroll"}, "epf_socso"},
      {"business_registration", "Business Registration (SSM ROE)", "Registration of Businesses Act 1956",
       {"governance_docs"}, std::nullopt},
  };
  return items;
}

}  // namespace

// Returns a view of a static table; an empty span leaves the checklist empty.
std::span<const StatutoryItem> statutory_items(std::string_view entity_class) {
  if (entity_class == kPublicListed) return {};
  if (entity_class == kSdnBhd) return sdn_bhd_items();
  if (entity_class == kPlt) return plt_items();
  return private_items();
}

std::vector<records::ChecklistItem> statutory_checklist(std::string_view entity_class,
                                                        const records::CompletenessReport& intake,
                                                        const std::vector<records::FilingDeadline>& deadlines) {
  // Only the intake's document counts matter, not its item statuses.
  std::map<std::string, bool, std::less<>> on_file;
  // Each intake item with at least one document counts as on file; for a repeated key the last one
  // wins.
  for (const auto& item : intake.items) on_file[item.key] = item.docs > 0;
  // A client has at most one deadline per filing type.
  std::map<std::string, const records::FilingDeadline*, std::less<>> deadline_of;
  for (const auto& deadline : deadlines) deadline_of[deadline.filingType] = &deadline;

  std::vector<records::ChecklistItem> checklist;
  for (const auto& def : statutory_items(entity_class)) {
    bool has_evidence = false;
    // Any one evidence type suffices: a PLT with governance_docs but no annual return still has
    // evidence for its annual declaration.
    for (auto type : def.evidence_types) {
      const auto found = on_file.find(type);
      has_evidence = has_evidence || (found != on_file.end() && found->second);
    }
    const records::FilingDeadline* overdue = nullptr;
    // The deadline is consulted only when evidence exists, so missing outranks overdue, and items
    // without a linked filing can never be non-compliant.
    if (has_evidence && def.linked_filing) {
      const auto found = deadline_of.find(*def.linked_filing);
      if (found != deadline_of.end() && found->second->status == "overdue") overdue = found->second;
    }
    records::ChecklistItem item{.key = std::string(def.key),
                                .label = std::string(def.label),
                                .law = std::string(def.law),
                                .status = {},
                                .evidence = {}};
    if (!has_evidence) {
      item.status = kItemMissing;
      item.evidence = "No supporting document on file";
    } else if (overdue) {
      item.status = kItemNonCompliant;
      // The due date is shown as the deadline record's text.
      item.evidence = fmt::format("Document on file, but deadline overdue (due {})", overdue->dueDate);
    } else {
      item.status = kItemCompliant;
      item.evidence = "Supporting document on file";
    }
    checklist.push_back(std::move(item));
  }
  return checklist;
}

}  // namespace orv::preview
