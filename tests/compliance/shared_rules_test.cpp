// The rules the back end shares with the page, read from the one table both
// sides test against (tests/vectors/shared_rules.json): the date reader, the
// statutory due dates, the batch findings of validate_malaysian_batch, the
// file-name cleaners, the SME triage's entity keys and materiality, and the
// money text of the situation's messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/scripted_dialogs.h"
#include "core/date.h"
#include "modules/compliance/due_dates.h"
#include "modules/report/file_names.h"
#include "modules/situation/money.h"
#include "modules/storage/file_stem.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/recording_opener.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using nlohmann::json;

// Reads and parses the vectors file once, on first use, into a function-local static that every
// test shares. A missing or malformed file makes json::parse throw in the first test that asks for
// it.
const json& vectors_root() {
  static const json vectors = [] {
    std::ifstream in(std::string(ORV_SOURCE_DIR) + "/tests/vectors/shared_rules.json");
    return json::parse(in);
  }();
  return vectors;
}

// at() throws when the section or its "rows" key is missing, so a renamed section fails instead of
// looping over nothing.
const json& table(const char* section) { return vectors_root().at(section).at("rows"); }

TEST(SharedRules, TheDateReaderTakesWhatStepTwoLetsThrough) {
  for (const auto& row : table("fye_acceptance")) {
    SCOPED_TRACE(row.dump());
    if (row["to_iso_date"].is_null()) continue;  // the page sends nothing
    const bool accepted = parse_date(row["to_iso_date"].get<std::string>()).has_value();
    // Both columns are compared against the same parse result, so the table must keep
    // back_end_accepts and step2_ready equal on every row that has a date.
    EXPECT_EQ(accepted, row["back_end_accepts"].get<bool>());
    EXPECT_EQ(accepted, row["step2_ready"].get<bool>());
  }
}

TEST(SharedRules, DueDatesAndDaysRemaining) {
  for (const auto& row : table("due_dates")) {
    SCOPED_TRACE(row.dump());
    const auto today = parse_date(row["today"].get<std::string>());
    ASSERT_TRUE(today);
    // An ASSERT inside the loop ends the whole test, so rows after a failing one are not checked.
    const auto due = compliance::statutory_due_dates(row["entity_type"].get<std::string>(),
                                                     row["fye"].get<std::string>(), *today);
    ASSERT_TRUE(due);
    EXPECT_EQ(format_date(due->ssm), row["ssm_due_date"]);
    EXPECT_EQ(format_date(due->lhdn), row["lhdn_due_date"]);
    EXPECT_EQ(due->days_remaining, row["days_remaining"]);
  }
}

// validate_malaysian_batch through the real dispatcher, for a signed-in
// accountant.
struct SharedBatchRules : ::testing::Test {
  test::DataSandbox sandbox;
  app::ScriptedDialogs dialogs;
  test::RecordingOpener opener;
  // The dispatcher holds pointers to dialogs and opener, so these members are declared before it
  // to be built first and destroyed after it.
  app::Dispatcher dispatcher{app::Services{.dialogs = &dialogs, .opener = &opener}};

  // The practice must exist before signing in, and every call in these fixtures runs as the
  // accountant.
  void SetUp() override {
    test::make_practice(dispatcher);
    test::sign_in_as(dispatcher, "accountant");
  }

  // The arguments go under "profile" and "records". A failed call is reported and yields an empty
  // object, so the row's later comparisons fail too.
  json preview(const json& profile, const json& records) {
    const auto answer =
        test::call_body(dispatcher, "validate_malaysian_batch", json{{"profile", profile}, {"records", records}});
    EXPECT_TRUE(answer.ok) << answer.json;
    return answer.ok ? json::parse(answer.json).at("preview") : json::object();
  }
};

// A profile that meets every exemption limit, so only record findings show.
json small_company() {
  // Turnover, assets and employees are all 1, and the FYE is a valid date, so the call succeeds
  // with no company-level warning.
  return {{"company_name", "Kecil Sdn Bhd"}, {"entity_type", "Sdn Bhd"}, {"annual_turnover_cents", 1},
          {"total_assets_cents", 1}, {"employee_count", 1}, {"fye_date", "2025-12-31"}};
}

TEST_F(SharedBatchRules, FindingsAndWhetherTheBatchMayProceed) {
  for (const auto& row : table("batch_findings")) {
    SCOPED_TRACE(row["name"].get<std::string>());
    const json report = preview(row["profile"], row["records"]);
    EXPECT_EQ(report["missing_fields"], row["findings"]);
    EXPECT_EQ(report["can_proceed"], row["can_proceed"]);
    // The records must come back exactly as sent.
    EXPECT_EQ(report["records"], row["records"]);
  }
}

TEST_F(SharedBatchRules, LedgerRowDatesAsThePageReadsThem) {
  for (const auto& row : table("ledger_row_dates")) {
    SCOPED_TRACE(row.dump());
    // Every other field is filled and 100 cents is under the UUID limit, so only the
    // recording-delay rule can fire.
    const json record = {{"invoice_num", "INV-1"}, {"voucher_ref", "PV-1"}, {"invoice_date", row["invoice_date"]},
                         {"entry_date", row["entry_date"]}, {"amount_cents", 100}, {"tax_code", ""},
                         {"lhdn_uuid", nullptr}, {"sst_registration", nullptr}, {"coa_account_code", "4000"},
                         {"narration", "Sale"}};
    const json findings = preview(small_company(), json::array({record}))["missing_fields"];
    if (row["delay_days"].is_null()) {
      EXPECT_EQ(findings, json::array());
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << findings;
    EXPECT_EQ(findings[0]["missing_field_name"], "Recording delay (s.245)");
    // The spaces around the number make the match exact, so a delay of 61 cannot match a reason
    // that reads 161.
    const std::string days = " was entered " + std::to_string(row["delay_days"].get<int>()) + " days later on ";
    EXPECT_NE(findings[0]["compliance_reason"].get<std::string>().find(days), std::string::npos) << findings;
  }
}

TEST_F(SharedBatchRules, FiguresTypedInStepTwoMeetTheExemptionLimits) {
  for (const auto& row : table("profile_figures")) {
    SCOPED_TRACE(row.dump());
    json profile = small_company();
    // Only the three figures change and the record list is empty, so any finding must be the
    // company-level one.
    profile["employee_count"] = row["employee_count"];
    profile["annual_turnover_cents"] = row["annual_turnover_cents"];
    profile["total_assets_cents"] = row["total_assets_cents"];
    const json findings = preview(profile, json::array())["missing_fields"];
    if (row["company_warning"].is_null()) {
      EXPECT_EQ(findings, json::array());
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << findings;
    EXPECT_EQ(findings[0]["compliance_reason"], row["company_warning"]);
  }
}

TEST(SharedRules, FileNameCleaners) {
  for (const auto& row : table("file_names")) {
    SCOPED_TRACE(row.dump());
    const auto input = row["input"].get<std::string>();
    // The same input goes through all three cleaners, and each is checked against its own column.
    EXPECT_EQ(storage::sanitize_file_stem(input), row["sanitize_file_stem"]);
    EXPECT_EQ(storage::company_file_stem(input), row["company_file_stem"]);
    EXPECT_EQ(report::report_pdf_file_name(input), row["report_pdf_file_name"]);
  }
}

// The save dialog proposes the page's names as they are.
TEST(SharedRules, ThePagesFileNamesPassTheCleanerUnchanged) {
  // Collects three names per row plus the single top-level report card name. The ASSERT stops an
  // empty table from passing without checking anything.
  std::vector<std::string> names;
  for (const auto& row : table("page_file_names"))
    for (const char* key : {"package_file", "workpaper_file", "sme_file"}) names.push_back(row[key]);
  ASSERT_FALSE(names.empty());
  names.push_back(vectors_root().at("page_file_names").at("report_card_file"));
  // Passing each name through report_pdf_file_name must return it unchanged.
  for (const auto& name : names) EXPECT_EQ(report::report_pdf_file_name(name), name);
}

// evaluate_malaysian_compliance through the real dispatcher, for a signed-in
// accountant, with the evaluation log in the sandbox.
struct SharedSmeRules : SharedBatchRules {
  // Only the entity type, the current-year figures and group membership vary. The prior year is
  // null and neither year is dormant.
  static json request(const std::string& entity_type, const json& cy, bool group_member) {
    return {{"companyName", "Cahaya Sdn Bhd"}, {"regNo", nullptr}, {"fye", "2025-12-31"},
            {"entityType", entity_type}, {"isDormantCy", false}, {"isDormantPy", false},
            {"groupMember", group_member}, {"cy", cy}, {"py", nullptr}};
  }
  // Returns the raw Answer so a test can compare an error answer as a whole.
  app::Answer evaluate(const json& req) { return test::call_body(dispatcher, "evaluate_malaysian_compliance", json{{"req", req}}); }
};

// The figures are tiny, so size alone never forces an audit.
const json kSmallYear = {{"revenueCents", 100}, {"totalAssetsCents", 100}, {"pbtCents", 0}, {"employees", 1}};

TEST_F(SharedSmeRules, EntityTextsTheBackEndTakes) {
  for (const auto& row : table("entity_keys")) {
    SCOPED_TRACE(row.dump());
    const auto typed = evaluate(request(row["typed"], kSmallYear, false));
    if (row["back_end_error"].is_null()) {
      EXPECT_TRUE(typed.ok) << typed.json;
    } else {
      // An entity text the back end refuses must produce exactly this error answer.
      EXPECT_EQ(typed, test::err(row["back_end_error"].get<std::string>()));
    }
    // What the page sends instead: the key, which is always taken.
    if (row["normalized"].is_null()) continue;
    const auto keyed = evaluate(request(row["normalized"], kSmallYear, false));
    EXPECT_TRUE(keyed.ok) << keyed.json;
  }
}

TEST_F(SharedSmeRules, MaterialityOfAFullAudit) {
  for (const auto& row : table("sme_materiality")) {
    SCOPED_TRACE(row["name"].get<std::string>());
    const json cy = {{"revenueCents", row["revenue_cents"]}, {"totalAssetsCents", 100}, {"pbtCents", row["pbt_cents"]},
                     {"employees", 1}};
    // A group member always needs a full audit, so materiality is set.
    const auto answer = evaluate(request("sdn_bhd", cy, true));
    ASSERT_TRUE(answer.ok) << answer.json;
    const json result = json::parse(answer.json);
    EXPECT_EQ(result["route"], "full_statutory_audit");
    // All three materiality amounts must match the table's cent values exactly.
    EXPECT_EQ(result["materiality"], (json{{"baseCents", row["base_cents"]},
                                           {"performanceCents", row["performance_cents"]},
                                           {"deMinimisCents", row["de_minimis_cents"]}}));
  }
}

// The situation's health messages write sums as the page writes them.
TEST(SharedRules, MoneyText) {
  for (const auto& row : table("money_text")) {
    SCOPED_TRACE(row.dump());
    // The cent amount is converted to text and compared with the page's text.
    EXPECT_EQ(situation::format_ringgit(row["cents"].get<std::int64_t>()), row["text"]);
  }
}

}  // namespace
}  // namespace orv
