// Entity classes and the statutory checklist: the classification table, the
// labels, and each item's status from document counts and deadlines.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/preview/checklist.h"
#include "modules/preview/entity.h"

namespace orv::preview {
namespace {

// Each case pairs an entity-type text with its class, and the cases fix the order of checks. No
// text, or empty text, gives "unknown". Public words are tried before the "sdn bhd" phrase, so
// "Sendirian Berhad" lands in public_listed. Text that matches no phrase, such as "Foundation",
// stays "unknown".
TEST(ClassifyEntity, PhrasesInTheirOrder) {
  // std::nullopt stands for a client with no entity type, so it is tested apart from the empty
  // string.
  const std::vector<std::pair<std::optional<std::string>, std::string_view>> cases = {
      {std::nullopt, "unknown"},
      {"", "unknown"},
      {"Sdn Bhd", "sdn_bhd"},
      {"SDN. BHD.", "sdn_bhd"},
      {"xyz sdn bhd", "sdn_bhd"},
      {"Berhad", "public_listed"},
      {"Sendirian Berhad", "public_listed"},  // public words come first
      {"Republic Trading", "public_listed"},  // "public" inside a word
      {"Listed on Bursa", "public_listed"},
      {"Limited Liability Partnership", "plt"},
      {"ABC PLT", "plt"},
      {"abc-plt", "plt"},
      {"Kedai (plt)", "plt"},
      {"Platinum Enterprise", "private_other"},  // "plt" only as a whole token
      {"Sole Proprietorship", "private_other"},
      {"Partnership", "private_other"},
      {"Ah Kow Trading", "private_other"},
      {"Foundation", "unknown"},
      {"Pltd", "unknown"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.value_or("(none)"));
    // The optional string is passed on as a string_view into the vector's own string, which
    // outlives the call; nullopt is passed through unchanged.
    EXPECT_EQ(classify_entity(text ? std::optional<std::string_view>(*text) : std::nullopt), expected);
  }
}

// Only ASCII letters and digits continue a token. Each byte of a multi-byte character therefore
// ends one, while a trailing digit keeps "plt2" a single token that is not "plt".
TEST(ClassifyEntity, PltTokenSplitsAtEveryNonAlphanumericByte) {
  EXPECT_TRUE(has_plt_token("plt"));
  EXPECT_TRUE(has_plt_token("x\xC2\xA0plt"));  // a no-break space is no letter
  EXPECT_TRUE(has_plt_token("a.plt."));
  EXPECT_FALSE(has_plt_token("plt2"));
  EXPECT_FALSE(has_plt_token(""));
}

// Five class keys have fixed labels, and every other key gets the text for "unknown". For example,
// "llp" gets "Unspecified entity" even though its checklist is built elsewhere.
TEST(EntityLabel, KnownClassesAndAnythingElse) {
  EXPECT_EQ(entity_label("sdn_bhd"), "Sdn Bhd (Private Limited Company)");
  EXPECT_EQ(entity_label("plt"), "PLT (Limited Liability Partnership)");
  EXPECT_EQ(entity_label("private_other"), "Other private entity (sole proprietor / partnership)");
  EXPECT_EQ(entity_label("public_listed"), "Public listed company (out of scope)");
  EXPECT_EQ(entity_label("unknown"), "Unspecified entity");
  EXPECT_EQ(entity_label("llp"), "Unspecified entity");
}

// Builds one report item per pair and reuses the key as the label. A count above zero sets status
// "present" and zero sets "missing", so the status agrees with the count unless a test builds the
// report by hand.
records::CompletenessReport intake_with(const std::vector<std::pair<std::string, std::int64_t>>& counts) {
  records::CompletenessReport report;
  for (const auto& [key, docs] : counts) report.items.push_back({key, key, docs > 0 ? "present" : "missing", docs});
  return report;
}

// Only filing type, due date and status vary between tests; the ids are fixed at 1 and createdAt
// is empty.
records::FilingDeadline deadline(std::string type, std::string due, std::string status) {
  return {.id = 1, .clientId = 1, .filingType = std::move(type), .dueDate = std::move(due), .status = std::move(status),
          .createdAt = ""};
}

// The pointer-to-member picks one string field of every item, so a whole column is compared in one
// EXPECT_EQ with its order kept.
std::vector<std::string> column(const std::vector<records::ChecklistItem>& items,
                                std::string records::ChecklistItem::*member) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.*member);
  return out;
}

// The order of items is part of the contract: later tests index items by position, for example
// plt[1] is annual_declaration.
TEST(StatutoryChecklist, ItemsLabelsAndLawsPerClass) {
  const auto none = intake_with({});
  // With an empty intake and no deadlines, only keys, labels and laws are checked here, not
  // statuses.
  const auto sdn = statutory_checklist("sdn_bhd", none, {});
  EXPECT_EQ(column(sdn, &records::ChecklistItem::key),
            (std::vector<std::string>{"financial_statements", "annual_return", "tax_filings", "payroll",
                                      "statutory_declarations"}));
  EXPECT_EQ(column(sdn, &records::ChecklistItem::label),
            (std::vector<std::string>{"Financial Statements (MPERS/MFRS)", "Annual Return (SSM)",
                                      "Tax Computation (Form C)", "Payroll — EPF / SOCSO / EIS",
                                      "Directors' Statutory Declarations"}));
  EXPECT_EQ(column(sdn, &records::ChecklistItem::law),
            (std::vector<std::string>{"Companies Act 2016 · s.245", "Companies Act 2016 · s.68", "Income Tax Act 1967",
                                      "EPF Act 1991 · SOCSO Act 1969 · EIS Act 2017", "Companies Act 2016 · s.578"}));

  const auto plt = statutory_checklist("plt", none, {});
  EXPECT_EQ(column(plt, &records::ChecklistItem::key),
            (std::vector<std::string>{"financial_records", "annual_declaration", "tax_filings", "payroll",
                                      "partner_declarations"}));
  EXPECT_EQ(column(plt, &records::ChecklistItem::law),
            (std::vector<std::string>{"LLP Act 2012 · s.34", "LLP Act 2012 · s.68", "Income Tax Act 1967",
                                      "EPF Act 1991 · SOCSO Act 1969 · EIS Act 2017", "LLP Act 2012"}));

  // "llp" is not one of the known classes, yet it gets the same four items as private_other and
  // unknown.
  for (const char* other : {"private_other", "unknown", "llp"}) {
    SCOPED_TRACE(other);
    const auto items = statutory_checklist(other, none, {});
    EXPECT_EQ(column(items, &records::ChecklistItem::key),
              (std::vector<std::string>{"financial_records", "tax_filings", "payroll", "business_registration"}));
    EXPECT_EQ(column(items, &records::ChecklistItem::label),
              (std::vector<std::string>{"Financial / Accounting Records", "Tax Computation (B Form / business)",
                                        "Payroll — EPF / SOCSO / EIS", "Business Registration (SSM ROE)"}));
    // For this group only the first and last laws are fixed.
    EXPECT_EQ(items.front().law, "Income Tax Act 1967 · record-keeping");
    EXPECT_EQ(items.back().law, "Registration of Businesses Act 1956");
  }
  // public_listed yields no items at all, even when the intake has documents on file.
  EXPECT_TRUE(statutory_checklist("public_listed", intake_with({{"financial_statements", 3}}), {}).empty());
}

TEST(StatutoryChecklist, StatusFromDocumentCountsAndDeadlines) {
  // Checklist keys read intake keys that differ from their own names. annual_return reads
  // ssm_annual_return, and statutory_declarations reads governance_docs, so the zero count there
  // makes the last item missing.
  const auto intake = intake_with({{"financial_statements", 1},
                                   {"ssm_annual_return", 2},
                                   {"tax_filings", 1},
                                   {"payroll", 1},
                                   {"governance_docs", 0}});
  // Traced result: the overdue ssm_annual_return deadline, with two documents on file, turns
  // annual_return non_compliant. The upcoming and done deadlines leave their items compliant.
  const std::vector<records::FilingDeadline> deadlines = {
      deadline("ssm_annual_return", "2025-06-30", "overdue"),
      deadline("lhdn_tax", "2025-08-31", "upcoming"),
      deadline("epf_socso", "2025-01-15", "done"),
  };
  const auto items = statutory_checklist("sdn_bhd", intake, deadlines);
  EXPECT_EQ(column(items, &records::ChecklistItem::status),
            (std::vector<std::string>{"compliant", "non_compliant", "compliant", "compliant", "missing"}));
  // Only the overdue item's evidence names the due date; the others use fixed texts for on file
  // and not on file.
  EXPECT_EQ(column(items, &records::ChecklistItem::evidence),
            (std::vector<std::string>{"Supporting document on file",
                                      "Document on file, but deadline overdue (due 2025-06-30)",
                                      "Supporting document on file", "Supporting document on file",
                                      "No supporting document on file"}));

  // No evidence on file stays missing even with its deadline overdue.
  const auto without_return = statutory_checklist(
      "sdn_bhd", intake_with({{"ssm_annual_return", 0}}), {deadline("ssm_annual_return", "2025-06-30", "overdue")});
  // A missing document takes precedence over an overdue deadline.
  EXPECT_EQ(without_return[1].status, "missing");
  // An item without a linked filing is never non-compliant.
  const auto plt = statutory_checklist("plt", intake_with({{"governance_docs", 1}}),
                                       {deadline("ssm_annual_return", "2025-06-30", "overdue")});
  EXPECT_EQ(plt[1].key, "annual_declaration");
  EXPECT_EQ(plt[1].status, "compliant");
  EXPECT_EQ(plt[4].status, "compliant");
  // Only counts are read, and only for keys of the report.
  records::CompletenessReport odd;
  odd.items.push_back({"payroll", "Payroll", "missing", 2});
  odd.items.push_back({"financial_statements", "FS", "present", 0});
  const auto odd_items = statutory_checklist("private_other", odd, {});
  EXPECT_EQ(column(odd_items, &records::ChecklistItem::status),
            (std::vector<std::string>{"missing", "missing", "compliant", "missing"}));
}

}  // namespace
}  // namespace orv::preview
