// The ledger and compliance-check commands through the real dispatcher: who
// may call them, the batch check with a fixed today, the ledger's life from
// creation to freezing and back, and the evaluation log.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "db/sqlite.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::call;
using test::err;
using test::ok;

// Company profile for the batch check; with today fixed at 2026-08-12, its year end of 2025-12-31
// yields the due dates 2026-06-30 and 2026-08-31 and 19 days remaining, counted from 12 to 31
// August.
const json kProfile = {{"company_name", "Alpha Trading Sdn. Bhd."}, {"entity_type", "Sdn Bhd"},
                       {"annual_turnover_cents", 100'000'000},     {"total_assets_cents", 50'000'000},
                       {"employee_count", 5},                      {"fye_date", "2025-12-31"}};

// One raw ledger row that passes the checks by default: dated 2025-03-01, entered four days later,
// and at 12,345 cents far under the RM10,000 limit. It carries no lhdn_uuid or sst_registration,
// which the preview echoes back as null.
json record(const std::string& invoice, std::int64_t amount = 12'345) {
  return {{"invoice_num", invoice}, {"voucher_ref", "PV-1"},   {"invoice_date", "2025-03-01"},
          {"entry_date", "2025-03-05"}, {"amount_cents", amount}, {"tax_code", "SR"},
          {"coa_account_code", "4000"}, {"narration", "Sale"}};
}

// A finding row to store beside a batch; the ledger accepts only Critical or Warning, so passing
// "Info" trips its CHECK constraint.
json finding(const std::string& severity = "Warning") {
  return {{"row_index", 0}, {"invoice_num", "INV-1"}, {"missing_field_name", "Narration"},
          {"compliance_reason", "why"}, {"severity", severity}};
}

// Company and year select the ledger file; the fixture expects "Alpha Trading" with "2025" to
// become Alpha_Trading_2025.db.
json ledger_args(const std::string& company, const std::string& year) {
  return {{"company", company}, {"year", year}};
}

// Saves always target the Alpha Trading 2025 ledger, and add no findings unless some are given.
json save_args(json records, json findings = json::array()) {
  auto args = ledger_args("Alpha Trading", "2025");
  args["records"] = std::move(records);
  args["findings"] = std::move(findings);
  return args;
}

json freeze_args(bool frozen) {
  auto args = ledger_args("Alpha Trading", "2025");
  args["frozen"] = frozen;
  return args;
}

// SME triage request whose current-year revenue of 20,000,000 cents exceeds the RM100,000 test
// quoted in the expected basis, so it is routed to a full statutory audit.
const json kSmeRequest = {{"companyName", "Alpha Trading"}, {"fye", "2025-12-31"}, {"entityType", "sdn_bhd"},
                          {"isDormantCy", false},          {"isDormantPy", false}, {"groupMember", false},
                          {"cy", {{"revenueCents", 20'000'000}, {"totalAssetsCents", 1'000}, {"pbtCents", 999},
                                  {"employees", 3}}}};

// The dispatcher takes its arguments as JSON text, so they are serialised before the call.
Answer run(Dispatcher& dispatcher, std::string_view command, const json& args) {
  return call(dispatcher, command, args.dump());
}

// The five commands with arguments that would succeed on an initialized ledger.
std::vector<std::pair<std::string, json>> every_command() {
  // An empty record list is enough for the batch check to succeed.
  auto validate = json{{"profile", kProfile}, {"records", json::array()}};
  return {{"validate_malaysian_batch", validate},
          {"initialize_client_database", ledger_args("Alpha Trading", "2025")},
          {"save_validated_batch", save_args(json::array())},
          {"freeze_fiscal_ledger", freeze_args(false)},
          {"evaluate_malaysian_compliance", json{{"req", kSmeRequest}}}};
}

// Each test gets a fresh data sandbox and a dispatcher whose clock always reads 2026-08-12, so due
// dates and days remaining are fixed.
struct LedgerCommands : ::testing::Test {
  test::DataSandbox sandbox;
  Dispatcher dispatcher{Services{.today = [] { return parse_date("2026-08-12").value(); }}};
  fs::path ledger() const { return sandbox.root() / "ledgers" / "Alpha_Trading_2025.db"; }
  // The path is dumped as a JSON string so any quotes or backslashes in it are escaped, and fmt
  // prints the flag as true or false.
  Answer freeze_answer(bool frozen) const {
    return ok(fmt::format(R"j({{"path":{},"frozen":{}}})j", json(ledger().string()).dump(), frozen));
  }

  // The first account while the main database has none: the admin.
  void sign_in_admin() {
    const json user = {{"username", "admin"}, {"password", "pw-admin"}, {"displayName", "Admin"}, {"role", "admin"}};
    ASSERT_TRUE(run(dispatcher, "auth_create_user", {{"req", user}}).ok);
    test::sign_in_as(dispatcher, "admin");
  }
  // Reads the ledger file directly rather than through the dispatcher, to check what was really
  // stored.
  std::int64_t count(const std::string& sql) {
    auto conn = db::Connection::open(ledger().string());
    EXPECT_TRUE(conn);
    return test::sql_int(*conn, sql);
  }
};

TEST_F(LedgerCommands, OnlyAnAdminAccountantOrAuditorMayCallThem) {
  test::make_practice(dispatcher);
  // make_practice leaves someone signed in, so signing out tests the unauthenticated refusal.
  dispatcher.sign_out();
  for (const auto& [command, args] : every_command()) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(dispatcher, command, args), err("sign in first"));
  }
  for (const char* role : {"secretary", "client"}) {
    test::sign_in_as(dispatcher, role);
    for (const auto& [command, args] : every_command()) {
      SCOPED_TRACE(command);
      EXPECT_EQ(run(dispatcher, command, args), err(fmt::format("the {} role may not use {}", role, command)));
    }
  }
  // Refused calls must not create the ledger or evaluation directories, so the role check runs
  // before any file work.
  EXPECT_FALSE(fs::exists(sandbox.root() / "ledgers"));
  EXPECT_FALSE(fs::exists(sandbox.root() / "eval"));

  // The list order matters: initialization comes before saving and freezing, and the freeze call
  // unfreezes, so the second role's pass finds a writable ledger.
  for (const char* role : {"accountant", "auditor"}) {
    test::sign_in_as(dispatcher, role);
    for (const auto& [command, args] : every_command()) {
      SCOPED_TRACE(std::string(role) + " " + command);
      EXPECT_TRUE(run(dispatcher, command, args).ok);
    }
  }
}

TEST_F(LedgerCommands, ValidateAnswersTheReportAndDueDatesFromToday) {
  sign_in_admin();
  // 2,000,000 cents is RM20,000, over the RM10,000 limit, giving a Critical finding; 1 March to 1
  // June is 31 + 30 + 31 = 92 days, past the 60-day rule, giving a Warning. Both refer to
  // row_index 1.
  auto late = record("INV-2", 2'000'000);
  late["entry_date"] = "2025-06-01";
  EXPECT_EQ(
      run(dispatcher, "validate_malaysian_batch", {{"profile", kProfile}, {"records", {record("INV-1"), late}}}),
      ok(R"j({"preview":{"company_name":"Alpha Trading Sdn. Bhd.","total_rows":2,"records":[)j"
         R"j({"invoice_num":"INV-1","voucher_ref":"PV-1","invoice_date":"2025-03-01","entry_date":"2025-03-05",)j"
         R"j("amount_cents":12345,"tax_code":"SR","lhdn_uuid":null,"sst_registration":null,)j"
         R"j("coa_account_code":"4000","narration":"Sale"},)j"
         R"j({"invoice_num":"INV-2","voucher_ref":"PV-1","invoice_date":"2025-03-01","entry_date":"2025-06-01",)j"
         R"j("amount_cents":2000000,"tax_code":"SR","lhdn_uuid":null,"sst_registration":null,)j"
         R"j("coa_account_code":"4000","narration":"Sale"}],"missing_fields":[)j"
         R"j({"row_index":1,"invoice_num":"INV-2","missing_field_name":"LHDN e-Invoice UUID","compliance_reason":)j"
         R"j("Individual transaction exceeds RM10,000 limit. Consolidated e-Invoicing is legally prohibited; an )j"
         R"j(individual LHDN UUID is mandatory.","severity":"Critical"},)j"
         R"j({"row_index":1,"invoice_num":"INV-2","missing_field_name":"Recording delay (s.245)",)j"
         R"j("compliance_reason":"Transaction logged late (Violates Companies Act 60-day recording rule). Invoice )j"
         R"j(dated 2025-03-01 was entered 92 days later on 2025-06-01.","severity":"Warning"}],"can_proceed":false},)j"
         R"j("deadlines":{"ssm_due_date":"2026-06-30","lhdn_due_date":"2026-08-31","days_remaining":19}})j"));

  auto bad_fye = kProfile;
  // One date that does not exist and one in the wrong layout; both give the same refusal.
  for (const char* fye : {"2025-02-30", "31/12/2025"}) {
    bad_fye["fye_date"] = fye;
    EXPECT_EQ(run(dispatcher, "validate_malaysian_batch", {{"profile", bad_fye}, {"records", json::array()}}),
              err("fye_date must be a valid YYYY-MM-DD date"));
  }
  // A null element fails decoding of the whole records list rather than being skipped.
  EXPECT_EQ(run(dispatcher, "validate_malaysian_batch", {{"profile", kProfile}, {"records", {record("A"), nullptr}}}),
            err("invalid args `records` for command `validate_malaysian_batch`: invalid type: null, expected "
                "struct RawRecord"));
}

TEST_F(LedgerCommands, SaveFreezeUnfreezeAndSaveAgain) {
  sign_in_admin();
  const auto path_answer = ok(json(ledger().string()).dump());
  // Saving before initialization fails because the ledger file does not exist yet.
  EXPECT_EQ(run(dispatcher, "save_validated_batch", save_args({record("INV-1")})),
            err("sqlite error: unable to open database file"));
  // Surrounding spaces in the company name still resolve to the same ledger path.
  EXPECT_EQ(run(dispatcher, "initialize_client_database", ledger_args(" Alpha Trading ", "2025")), path_answer);

  const auto saved = run(dispatcher, "save_validated_batch", save_args({record("INV-1"), record("INV-2")}, {finding()}));
  ASSERT_TRUE(saved.ok) << saved.json;
  // elapsed_ms varies from run to run, so only the text before and after it is compared exactly.
  EXPECT_TRUE(saved.json.starts_with(R"j({"rows_written":2,"findings_written":1,"elapsed_ms":)j")) << saved.json;
  EXPECT_TRUE(saved.json.ends_with(R"j(,"frozen":false})j")) << saved.json;
  EXPECT_TRUE(json::parse(saved.json).at("elapsed_ms").is_number_unsigned());
  // Initializing an existing ledger answers the same path and keeps its rows.
  EXPECT_EQ(run(dispatcher, "initialize_client_database", ledger_args("Alpha Trading", "2025")), path_answer);
  EXPECT_EQ(count("SELECT COUNT(*) FROM transactions_ledger"), 2);

  EXPECT_EQ(run(dispatcher, "freeze_fiscal_ledger", freeze_args(true)),
            freeze_answer(true));
  const auto frozen = err("ledger is frozen for auditor review: " + ledger().string());
  EXPECT_EQ(run(dispatcher, "save_validated_batch", save_args({record("INV-3")})), frozen);
  // While frozen, initialization is refused as well as saving.
  EXPECT_EQ(run(dispatcher, "initialize_client_database", ledger_args("Alpha Trading", "2025")), frozen);

  EXPECT_EQ(run(dispatcher, "freeze_fiscal_ledger", freeze_args(false)),
            freeze_answer(false));
  EXPECT_TRUE(run(dispatcher, "save_validated_batch", save_args({record("INV-3")})).ok);
  EXPECT_EQ(count("SELECT COUNT(*) FROM transactions_ledger"), 3);
  // Only the first save carried a finding; the INV-3 save used the default empty list.
  EXPECT_EQ(count("SELECT COUNT(*) FROM compliance_snapshots"), 1);
}

TEST_F(LedgerCommands, ABatchWithOneNegativeAmountIsRefusedWhole) {
  sign_in_admin();
  ASSERT_TRUE(run(dispatcher, "initialize_client_database", ledger_args("Alpha Trading", "2025")).ok);
  // INV-1 comes before the bad row, yet the counts below stay at zero, so the whole batch is
  // rolled back.
  EXPECT_EQ(run(dispatcher, "save_validated_batch",
                save_args({record("INV-1"), record("INV-2", -100), record("INV-3")}, {finding()})),
            err("sqlite error: CHECK constraint failed: amount_cents >= 0"));
  EXPECT_EQ(run(dispatcher, "save_validated_batch", save_args({record("INV-1")}, {finding("Info")})),
            err("sqlite error: CHECK constraint failed: severity IN ('Critical', 'Warning')"));
  // Neither refused save left rows in either table.
  EXPECT_EQ(count("SELECT COUNT(*) FROM transactions_ledger"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM compliance_snapshots"), 0);
}

TEST_F(LedgerCommands, CompanyAndYearAreCheckedBeforeAnythingIsCreated) {
  sign_in_admin();
  for (auto [command, args] : every_command()) {
    // Only the ledger commands take a company and year; the batch check and the evaluation are
    // skipped.
    if (!args.contains("year")) continue;
    SCOPED_TRACE(command);
    args["year"] = "25";
    EXPECT_EQ(run(dispatcher, command, args), err("fiscal year must be a 4-digit value"));
    // With the year still invalid, a blank company is the error reported, so the company is
    // checked first.
    args["company"] = "   ";
    EXPECT_EQ(run(dispatcher, command, args), err("company identifier cannot be empty"));
  }
  // The checks run before the ledgers directory is created.
  EXPECT_FALSE(fs::exists(sandbox.root() / "ledgers"));
}

TEST_F(LedgerCommands, EvaluationAnswersTheRouteAndAddsALogRow) {
  sign_in_admin();
  EXPECT_EQ(run(dispatcher, "evaluate_malaysian_compliance", {{"req", kSmeRequest}}),
            ok(R"j({"route":"full_statutory_audit","routeLabel":"Full Statutory Audit",)j"
               R"j("pillars":{"dormant":false,"lowVolume":false,"smallSme":true},)j"
               R"j("materiality":{"baseCents":49,"performanceCents":36,"deMinimisCents":2},"basis":[)j"
               R"j("Not exempt: small company but revenue or total assets exceed RM100,000 for a comparative year )j"
               R"j((SSM Practice Directive No. 3/2017 (Amended 2019)).",)j"
               R"j("Falling through to a full statutory audit under s.266 Companies Act 2016."],"fye":"2025"})j"));
  auto llp = kSmeRequest;
  llp["entityType"] = "llp";
  // An unsupported entity type is refused with the list of accepted ones.
  EXPECT_EQ(run(dispatcher, "evaluate_malaysian_compliance", {{"req", llp}}),
            err("unsupported entity type 'llp' (expected sdn_bhd, plt, sole_proprietorship or partnership)"));

  auto conn = db::Connection::open((sandbox.root() / "eval" / "sme_triage.db").string());
  ASSERT_TRUE(conn);
  // The log holds one row although two requests were made, so the refused one wrote nothing. The
  // concatenation shows reg_no as an empty text, since a NULL would make the whole expression
  // NULL.
  EXPECT_EQ(test::sql_texts(*conn, "SELECT route || ' ' || reg_no || '.' FROM audit_materiality_logs"),
            std::vector<std::string>{"full_statutory_audit ."});
}

}  // namespace
}  // namespace orv::app
