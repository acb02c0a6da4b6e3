// The intake checklist through intake_completeness: present, missing and
// pending items from the client's stored documents.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "intake/intake_fixture.h"
#include "modules/intake/completeness.h"

namespace orv::intake {
namespace {

using nlohmann::json;

using Completeness = test::IntakeTest;

// Describes one case: the document types to store, with nullopt for an untyped row. Then the
// expected status and document count per checklist item, and the totals.
struct Case {
  const char* what;
  std::vector<std::optional<std::string>> documents;
  std::vector<std::string> statuses;  // in checklist order
  std::vector<std::int64_t> docs;
  // Both totals count checklist items, not documents: two financial statements still make one
  // present item.
  std::int64_t present, missing;
  bool complete;
};

TEST_F(Completeness, StatusesFollowTheClientsDocuments) {
  // With no documents every item is pending and both totals stay 0. Once any document exists, even
  // untyped or other, unmatched items turn missing. Types match only in exact lower case.
  const Case cases[] = {
      {"no documents", {}, {"pending", "pending", "pending", "pending", "pending"}, {0, 0, 0, 0, 0}, 0, 0, false},
      {"only untyped and other documents",
       {std::nullopt, "other"},
       {"missing", "missing", "missing", "missing", "missing"},
       {0, 0, 0, 0, 0},
       0,
       5,
       false},
      {"two trial balances and a payslip",
       {"financial_statements", "financial_statements", "payroll"},
       {"present", "missing", "missing", "present", "missing"},
       {2, 0, 0, 1, 0},
       2,
       3,
       false},
      {"a type in another letter case counts for nothing",
       {"Payroll", "TAX_FILINGS"},
       {"missing", "missing", "missing", "missing", "missing"},
       {0, 0, 0, 0, 0},
       0,
       5,
       false},
      {"one of each",
       {"financial_statements", "ssm_annual_return", "tax_filings", "payroll", "governance_docs"},
       {"present", "present", "present", "present", "present"},
       {1, 1, 1, 1, 1},
       5,
       0,
       true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh client per case keeps earlier cases' documents out of the counts.
    const auto client = new_client(practice_.alpha, "Client " + std::to_string(++n));
    for (const auto& type : c.documents) add_document_row(client, type);

    auto report = ok_call("intake_completeness", {{"clientId", client}});
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report.at("clientId"), client);
    EXPECT_EQ(report.at("complete"), c.complete);
    EXPECT_EQ(report.at("presentCount"), c.present);
    EXPECT_EQ(report.at("missingCount"), c.missing);
    ASSERT_EQ(report.at("items").size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& item = report.at("items")[i];
      // The items must follow kChecklist position by position, with its keys and labels.
      EXPECT_EQ(item.at("key"), kChecklist[i].key);
      EXPECT_EQ(item.at("label"), kChecklist[i].label);
      EXPECT_EQ(item.at("status"), c.statuses[i]) << item.at("key");
      EXPECT_EQ(item.at("docs"), c.docs[i]) << item.at("key");
    }
  }
}

TEST_F(Completeness, AnswersInCamelCaseKeyOrderAndForUnknownClients) {
  // An id that names no client: nothing to find, five pending items.
  auto answer = try_call("intake_completeness", {{"clientId", 987654}});
  ASSERT_TRUE(answer.ok) << answer.json;
  // The exact JSON text pins the field order and camelCase names. An unknown client is answered
  // rather than refused, with all five items pending.
  EXPECT_EQ(answer.json,
            R"j({"clientId":987654,"complete":false,"presentCount":0,"missingCount":0,"items":[)j"
            R"j({"key":"financial_statements","label":"Financial statements","status":"pending","docs":0},)j"
            R"j({"key":"ssm_annual_return","label":"Annual return (SSM)","status":"pending","docs":0},)j"
            R"j({"key":"tax_filings","label":"Tax filings (LHDN)","status":"pending","docs":0},)j"
            R"j({"key":"payroll","label":"Payroll / EPF / SOCSO","status":"pending","docs":0},)j"
            R"j({"key":"governance_docs","label":"Governance docs","status":"pending","docs":0}]})j");
}

TEST(ChecklistKeys, PresentAndUnmetInChecklistOrder) {
  const std::vector<records::CompletenessItem> items = {{"financial_statements", "", "present", 1},
                                                        {"ssm_annual_return", "", "missing", 0},
                                                        {"tax_filings", "", "present", 3},
                                                        {"payroll", "", "pending", 0},
                                                        {"governance_docs", "", "missing", 0}};
  // Present keys are only those marked present, while unmet keys take both missing and pending.
  // Both keep the order of the items given.
  EXPECT_EQ(present_checklist_keys(items), (std::vector<std::string>{"financial_statements", "tax_filings"}));
  EXPECT_EQ(unmet_checklist_keys(items),
            (std::vector<std::string>{"ssm_annual_return", "payroll", "governance_docs"}));
}

}  // namespace
}  // namespace orv::intake
