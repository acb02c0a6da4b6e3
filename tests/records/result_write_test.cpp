// Golden texts of the result records: compact JSON, keys in declared order,
// none written as null, integers in full, text escapes, sorted maps and
// payloads, and the two records written as arrays.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "records/records.h"

namespace orv::records {
namespace {

using nlohmann::json;

// Timestamps are plain text and are written exactly as given.
constexpr const char* kT = "2025-01-02 03:04:05";

TEST(WriteAccountRecords, Golden) {
  // Keys come out in declared order with no spaces, so the expected texts can be compared byte for
  // byte.
  EXPECT_EQ(to_json_text(Firm{1, "Alpha", kT}), R"({"id":1,"name":"Alpha","createdAt":"2025-01-02 03:04:05"})");
  // An empty list is written as [], never as null and never left out.
  EXPECT_EQ(to_json_text(std::vector<Firm>{}), "[]");
  EXPECT_EQ(to_json_text(std::vector<FirmRole>{{1, 2, 3, "auditor", kT}, {4, 5, 6, "secretary", kT}}),
            R"([{"id":1,"firmId":2,"userId":3,"role":"auditor","createdAt":"2025-01-02 03:04:05"},)"
            R"({"id":4,"firmId":5,"userId":6,"role":"secretary","createdAt":"2025-01-02 03:04:05"}])");

  // The fields in order are id, username, displayName, email, role, firmId, firmName and
  // createdAt. Each nullopt is written as null rather than dropped.
  const User plain{7, "ana", "Ana", std::nullopt, "client", std::nullopt, std::nullopt, kT};
  EXPECT_EQ(to_json_text(plain),
            R"({"id":7,"username":"ana","displayName":"Ana","email":null,"role":"client","firmId":null,)"
            R"("firmName":null,"createdAt":"2025-01-02 03:04:05"})");
  // A nested record is written as an object under its field name, with the same text it has on its
  // own.
  EXPECT_EQ(to_json_text(LoginResponse{plain}),
            R"({"user":{"id":7,"username":"ana","displayName":"Ana","email":null,"role":"client","firmId":null,)"
            R"("firmName":null,"createdAt":"2025-01-02 03:04:05"}})");

  User escaped = plain;
  escaped.displayName = "a\"b\\c\nd/é\x01\x7f\b\f\r\t";
  // An empty email is written as "", which keeps it distinct from null.
  escaped.email = "";
  escaped.firmId = 3;
  escaped.firmName = "Fírma";
  // DEL stands in its own ordinary literal because a raw string cannot hold an escape.
  EXPECT_EQ(to_json_text(escaped),
            R"({"id":7,"username":"ana","displayName":"a\"b\\c\nd/é\u0001)"
            "\x7f"
            R"(\b\f\r\t","email":"","role":"client","firmId":3,"firmName":"Fírma","createdAt":"2025-01-02 03:04:05"})");

  // int64 extremes are written in full, with no exponent and no rounding.
  const AuditTrailEntry extreme{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                std::nullopt, "login", std::nullopt, "admin", -1, kT};
  EXPECT_EQ(to_json_text(extreme),
            R"({"id":9223372036854775807,"userId":-9223372036854775808,"username":null,"action":"login",)"
            R"("detail":null,"role":"admin","firmId":-1,"createdAt":"2025-01-02 03:04:05"})");

  EXPECT_EQ(to_json_text(EmailLog{1, std::nullopt, "invite", "a@b", "S", "failed", "boom", kT}),
            R"({"id":1,"clientId":null,"emailType":"invite","recipient":"a@b","subject":"S","status":"failed",)"
            R"("detail":"boom","createdAt":"2025-01-02 03:04:05"})");
  // uint64 max also comes out digit for digit.
  EXPECT_EQ(to_json_text(SeedSummary{2, std::numeric_limits<std::uint64_t>::max()}),
            R"({"firms":2,"users":18446744073709551615})");
}

TEST(WriteAccountRecords, TextThatIsNotUtf8StaysValidJson) {
  // The invalid byte is replaced by a three-byte sequence, so the text stays valid UTF-8 and JSON.
  // The literals are split because a hex escape runs on through every hex digit, and b is one, so
  // \xffb would be a single escape.
  EXPECT_EQ(to_json_text(std::string("a\xff" "b")), "\"a\xEF\xBF\xBD" "b\"");
}

// Only id, firmId, name, status and createdAt are set. This helper and kClientJson are reused
// wherever a record nests a client.
Client sample_client() {
  return Client{1, 2, "Acme", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "active", kT, std::nullopt};
}
constexpr const char* kClientJson =
    R"({"id":1,"firmId":2,"name":"Acme","registrationNo":null,"entityType":null,"fye":null,"email":null,)"
    R"("status":"active","createdAt":"2025-01-02 03:04:05","releasedAt":null})";

Document sample_document() { return Document{5, 1, std::nullopt, "a.pdf", "pdf", "/s/a.pdf", std::nullopt, kT}; }
// A nested document must write exactly this text.
constexpr const char* kDocumentJson =
    R"({"id":5,"clientId":1,"uploadedBy":null,"fileName":"a.pdf","fileKind":"pdf","storedPath":"/s/a.pdf",)"
    R"("ocrText":null,"createdAt":"2025-01-02 03:04:05"})";

TEST(WriteEngagementRecords, Golden) {
  EXPECT_EQ(to_json_text(sample_client()), kClientJson);
  // An empty optional record is written as null.
  EXPECT_EQ(to_json_text(std::optional<Client>{}), "null");
  EXPECT_EQ(to_json_text(sample_document()), kDocumentJson);
  EXPECT_EQ(to_json_text(SignOff{1, 2, 3, std::nullopt, "ok", kT}),
            R"({"id":1,"clientId":2,"auditorUserId":3,"ledgerPath":null,"note":"ok",)"
            R"("signedAt":"2025-01-02 03:04:05"})");

  const CompletenessReport report{9, false, 2, 1,
                                  {{"ssm", "SSM forms", "present", 1}, {"tax", "Tax", "missing", 0}}};
  EXPECT_EQ(to_json_text(report),
            R"({"clientId":9,"complete":false,"presentCount":2,"missingCount":1,"items":[)"
            R"({"key":"ssm","label":"SSM forms","status":"present","docs":1},)"
            R"({"key":"tax","label":"Tax","status":"missing","docs":0}]})");

  EXPECT_EQ(to_json_text(ClientHint{"Acme", "123-X", std::nullopt, "2025"}),
            R"({"name":"Acme","registrationNo":"123-X","entityType":null,"fye":"2025"})");
  // Records that nest others are checked against the joined standalone texts, so any drift in
  // nested output shows here.
  EXPECT_EQ(to_json_text(DocumentRegistration{sample_client(), sample_document(), "text"}),
            std::string(R"({"client":)") + kClientJson + R"(,"document":)" + kDocumentJson +
                R"(,"ocrText":"text"})");
  EXPECT_EQ(to_json_text(ClientUploadResult{sample_document(), std::nullopt, "mailed"}),
            std::string(R"({"document":)") + kDocumentJson + R"(,"ocrText":null,"emailNote":"mailed"})");

  // Empty lists inside a record stay in the text as [].
  EXPECT_EQ(to_json_text(IntakeUploadResult{4, {}, {}, {}, {}}),
            R"({"firmId":4,"outcomes":[],"statuses":[],"rolesLinked":[],"rejected":[]})");
  // metadata nests another record, whose empty directors list is written as [].
  const IntakeOutcome outcome{"a.pdf", "statutory", "ssm_forms", 1, "Acme",
                              IntakeMetadata{std::nullopt, "R", std::nullopt, {}}, sample_document(), false};
  const IntakeClientStatus status{1, "Acme", "draft", false, {"tax"}, true, false, std::nullopt};
  EXPECT_EQ(to_json_text(IntakeUploadResult{4, {outcome}, {status}, {"linked"}, {"x.exe: refused"}}),
            std::string(R"({"firmId":4,"outcomes":[{"fileName":"a.pdf","category":"statutory",)"
                        R"("docType":"ssm_forms","clientId":1,"clientName":"Acme","metadata":{"fye":null,)"
                        R"("registrationNo":"R","entityType":null,"directors":[]},"document":)") +
                kDocumentJson +
                R"(,"alreadyFiled":false}],"statuses":[{"clientId":1,"name":"Acme","status":"draft","complete":false,)"
                R"("missing":["tax"],"accountCreated":true,"deadlinesSeeded":false,"loginPending":null}],)"
                R"("rolesLinked":["linked"],"rejected":["x.exe: refused"]})");

  EXPECT_EQ(to_json_text(ClientDocumentStats{}), "[]");
  // These stats are written as arrays of positional triples, with no field names.
  EXPECT_EQ(to_json_text(ClientDocumentStats{{7, 3, 1}, {8, 1, 0}}), "[[7,3,1],[8,1,0]]");
}

// Ledger records use snake_case keys, and a negative days_remaining is written as it stands.
TEST(WriteLedgerRecords, Golden) {
  const RawRecord row{"I", "", "2025-01-02", "2025-01-03", -100, "SR", std::nullopt, std::nullopt, "4000", "N"};
  const MissingFieldReport finding{0, "", "Company", "Why", "Critical"};
  const BatchValidationResponse response{
      BatchValidationReport{"Co", 1, {row}, {finding}, false},
      StatutoryDueDates{"2026-06-30", "2026-07-31", -3}};
  EXPECT_EQ(write_batch_validation_response(response),
            R"({"preview":{"company_name":"Co","total_rows":1,"records":[{"invoice_num":"I","voucher_ref":"",)"
            R"("invoice_date":"2025-01-02","entry_date":"2025-01-03","amount_cents":-100,"tax_code":"SR",)"
            R"("lhdn_uuid":null,"sst_registration":null,"coa_account_code":"4000","narration":"N"}],)"
            R"("missing_fields":[{"row_index":0,"invoice_num":"","missing_field_name":"Company",)"
            R"("compliance_reason":"Why","severity":"Critical"}],"can_proceed":false},)"
            R"("deadlines":{"ssm_due_date":"2026-06-30","lhdn_due_date":"2026-07-31","days_remaining":-3}})");
  // Written alone, the report matches its text nested under preview, here with empty lists.
  EXPECT_EQ(to_json_text(BatchValidationReport{"Co", 0, {}, {}, true}),
            R"({"company_name":"Co","total_rows":0,"records":[],"missing_fields":[],"can_proceed":true})");
  // The batch save and freeze results each have a writer function of their own.
  EXPECT_EQ(write_batch_save_result(BatchSaveResult{3, 2, 15, false}),
            R"({"rows_written":3,"findings_written":2,"elapsed_ms":15,"frozen":false})");
  EXPECT_EQ(write_ledger_freeze_result(LedgerFreezeResult{"/l/a.db", true}), R"({"path":"/l/a.db","frozen":true})");
}

TEST(WriteReviewRecords, Golden) {
  // Members left at their defaults still appear: outOfScope and released as false, releasedAt as
  // null, itemOverrides as {} and reports as [].
  AccountsPreview preview;
  preview.client = sample_client();
  preview.entityClass = "sdn_bhd";
  preview.entityLabel = "Sdn Bhd";
  preview.items = {{"tax_filings", "Tax", "Income Tax Act 1967", "missing", "No supporting document on file"}};
  preview.summary = "missing";
  EXPECT_EQ(write_accounts_preview(preview),
            std::string(R"({"client":)") + kClientJson +
                R"(,"entityClass":"sdn_bhd","entityLabel":"Sdn Bhd","outOfScope":false,"items":[{"key":)"
                R"("tax_filings","label":"Tax","law":"Income Tax Act 1967","status":"missing","evidence":)"
                R"("No supporting document on file"}],"summary":"missing","released":false,"releasedAt":null,)"
                R"("entityOverride":null,"reviewNote":null,"itemOverrides":{},"previewConfirmed":false,)"
                R"("complianceValidated":false,"releaseAllowed":false,"reports":[]})");

  // Overrides are added in one order and written in key order, so financial_statements comes
  // first.
  preview.itemOverrides["tax_filings"] = "compliant";
  preview.itemOverrides["financial_statements"] = "missing";
  const std::string with_overrides = write_accounts_preview(preview);
  EXPECT_NE(with_overrides.find(
                R"("itemOverrides":{"financial_statements":"missing","tax_filings":"compliant"})"),
            std::string::npos);

  // Financial figures left unset are written as 0, growth percentages as null unless set, and
  // notes as an array of objects.
  SituationPreview situation;
  situation.client = sample_client();
  situation.financial.message = "m";
  // -50 is written as the integer -50, with no decimal point.
  situation.financial.revenueGrowthPct = -50;
  situation.notes = {{"payroll", "info", "T", "B"}};
  situation.released = true;
  EXPECT_EQ(write_situation_preview(situation),
            std::string(R"({"client":)") + kClientJson +
                R"(,"entityClass":"","entityLabel":"","outOfScope":false,"items":[],"summary":"",)"
                R"("financial":{"revenueCents":0,"expensesCents":0,"netCents":0,"cashCents":0,)"
                R"("retainedEarningsCents":0,"lastYearRevenueCents":0,"lastYearExpensesCents":0,"lastYearNetCents":0,)"
                R"("message":"m",)"
                R"("revenueGrowthPct":-50,"expenseGrowthPct":null,"netGrowthPct":null,"cashFlow":"",)"
                R"("cashFlowMessage":"","retainedEarningsNote":""},"notes":[{"category":"payroll",)"
                R"("severity":"info","title":"T","body":"B"}],"previewConfirmed":false,)"
                R"("complianceValidated":false,"releaseAllowed":false,"released":true})");

  // pillars is written as an object of three named booleans, and an unset materiality as null.
  SmeEvaluationResult dormant{"audit_exempt_dormant", "Audit Exempt (Dormant)", {true, false, false},
                              std::nullopt, {"Dormant in both years."}, "2024"};
  // The ~ delimiter is needed because the text holds )" right after Dormant, which would close a
  // plain raw string.
  EXPECT_EQ(to_json_text(dormant),
            R"~({"route":"audit_exempt_dormant","routeLabel":"Audit Exempt (Dormant)","pillars":{"dormant":true,)~"
            R"("lowVolume":false,"smallSme":false},"materiality":null,"basis":["Dormant in both years."],)"
            R"("fye":"2024"})");
  // The three values map in order to baseCents, performanceCents and deMinimisCents.
  dormant.materiality = Materiality{100, 75, 5};
  EXPECT_NE(to_json_text(dormant).find(
                R"("materiality":{"baseCents":100,"performanceCents":75,"deMinimisCents":5})"),
            std::string::npos);

  // The evaluation log's input text: nine keys, texts as received, figures as objects.
  const auto request = read_as<SmeEvaluationRequest>(json::parse(
      R"({"py":null,"cy":[1,2,3,4],"companyName":"C\"o","fye":" 2024 ","entityType":"PLT","isDormantCy":true,)"
      R"("isDormantPy":false,"groupMember":false,"junk":1})"));
  ASSERT_TRUE(request.has_value()) << request.error();
  // Reading and writing back drops the unknown junk key and the input's key order, keeps the
  // escaped quote, and writes the absent regNo as null.
  EXPECT_EQ(to_json_text(*request),
            R"({"companyName":"C\"o","regNo":null,"fye":" 2024 ","entityType":"PLT","isDormantCy":true,)"
            R"("isDormantPy":false,"groupMember":false,"cy":{"revenueCents":1,"totalAssetsCents":2,)"
            R"("pbtCents":3,"employees":4},"py":null})");
  // An empty text map is written as {}.
  EXPECT_EQ(to_json_text(TextMap{}), "{}");
}

TEST(WriteSecretarialRecords, Golden) {
  Filing filing{3, 1, "lhdn_tax", "draft",
                json::parse(R"({"b":{"z":[{"y":1,"x":-2}],"c":1.0},"a":"\n","é":0.1,"A":1e21,)"
                            R"("n":18446744073709551615,"m":-9223372036854775808,"t":[true,null]})"),
                std::nullopt, std::nullopt, std::nullopt, kT};
  // Payload keys are sorted by byte value at every depth, so A comes before a and é comes last.
  // 1e21 is written in full digits with .0, 1.0 keeps its point, and both 64-bit limits stay
  // exact.
  EXPECT_EQ(to_json_text(filing),
            R"({"id":3,"clientId":1,"filingType":"lhdn_tax","status":"draft","payload":{"A":1000000000000000000000.0,)"
            R"("a":"\n","b":{"c":1.0,"z":[{"x":-2,"y":1}]},"m":-9223372036854775808,"n":18446744073709551615,)"
            R"("t":[true,null],"é":0.1},"submittedBy":null,"submittedAt":null,"confirmedAt":null,)"
            R"("createdAt":"2025-01-02 03:04:05"})");
  // A default Filing writes its payload as {} and its status as an empty string.
  EXPECT_NE(to_json_text(Filing{}).find(R"("status":"","payload":{},)"), std::string::npos);

  EXPECT_EQ(to_json_text(GovernanceRecord{1, 2, "director", "Appoint", std::nullopt, "2025", 4, kT, kT}),
            R"({"id":1,"clientId":2,"recordType":"director","title":"Appoint","detail":null,)"
            R"("effectiveDate":"2025","updatedBy":4,"createdAt":"2025-01-02 03:04:05",)"
            R"("updatedAt":"2025-01-02 03:04:05"})");

  // DeadlineList is written as a three-element array: the list, then two integers, all by
  // position.
  EXPECT_EQ(to_json_text(DeadlineList{}), "[[],0,0]");
  EXPECT_EQ(to_json_text(DeadlineList{{{1, 2, "epf_socso", "2025-02-15", "overdue", kT}}, 1, 0}),
            R"([[{"id":1,"clientId":2,"filingType":"epf_socso","dueDate":"2025-02-15","status":"overdue",)"
            R"("createdAt":"2025-01-02 03:04:05"}],1,0])");

  // Each status writes missing as an array of keys and its other fields by name.
  EXPECT_EQ(to_json_text(std::vector<ClientComplianceStatus>{
                {1, "Acme", std::nullopt, "06-30", 2, 0, false, {"ssm", "tax"}, true, false, false, 1, 2}}),
            R"([{"clientId":1,"name":"Acme","entityType":null,"fye":"06-30","documents":2,"signOffs":0,)"
            R"("complete":false,"missing":["ssm","tax"],"released":true,"readyForAudit":false,)"
            R"("readyForFiling":false,"overdue":1,"upcoming":2}])");
}

TEST(WriteDashboard, Golden) {
  // With only client, compliance and intake set, every other list in the dashboard is written as
  // [].
  ClientDashboard dashboard;
  dashboard.client = sample_client();
  dashboard.compliance = {"pending", false, 0, 0, 0, 0};
  dashboard.intake = {1, true, 0, 0, {}};
  EXPECT_EQ(to_json_text(dashboard),
            std::string(R"({"client":)") + kClientJson +
                R"(,"compliance":{"status":"pending","readyForFiling":false,"documents":0,"signOffs":0,)"
                R"("overdue":0,"upcoming":0},"intake":{"clientId":1,"complete":true,"presentCount":0,)"
                R"("missingCount":0,"items":[]},"documents":[],"signOffs":[],"filings":[],"deadlines":[],)"
                R"("timeline":[],"emailLogs":[]})");
  // Timeline entries keep the order they were given in, the later date first; they are not sorted.
  dashboard.timeline = {{"2025-02-01", "filing", "Filed"}, {"2025-01-01", "trail", "Logged in"}};
  EXPECT_NE(to_json_text(dashboard).find(R"("timeline":[{"at":"2025-02-01","kind":"filing","label":"Filed"},)"
                                         R"({"at":"2025-01-01","kind":"trail","label":"Logged in"}])"),
            std::string::npos);
}

}  // namespace
}  // namespace orv::records
