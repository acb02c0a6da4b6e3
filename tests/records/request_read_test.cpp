// Reading the request records: object form, array form and every error text,
// one table per family.
#include <gtest/gtest.h>

#include "read_cases.h"
#include "records/records.h"

namespace orv::records {
namespace {

using testing::check_reads;

// This is the written form when only firmId 1 and name Acme are set: every optional field comes
// out as null, in declared order.
constexpr const char* kAcme =
    R"({"firmId":1,"name":"Acme","registrationNo":null,"entityType":null,"fye":null,"email":null})";

// In object form, unknown keys are skipped, keys match only by exact spelling, a repeated key
// reads as its last value, and texts keep their spaces and empty strings.
TEST(ReadAccountAndEngagementRequests, ObjectForm) {
  // firm_id with a bad value is ignored and not taken for firmId. Values are never coerced: "1"
  // and 1.0 are refused for i64, and 9223372036854775808 is one past its range. A non-object input
  // fails with the struct's name.
  check_reads<CreateClientRequest>({
      {R"({"firmId":1,"name":"Acme"})", kAcme, nullptr},
      {R"({"name":"Acme","firmId":1,"unknown":{"x":[null,{}]},"firm_id":"x"})", kAcme, nullptr},
      {R"({"firmId":1,"firmId":2,"name":"Acme"})",
       R"({"firmId":2,"name":"Acme","registrationNo":null,"entityType":null,"fye":null,"email":null})", nullptr},
      {R"({"firmId":1,"name":"  Acme ","email":"","fye":null})",
       R"({"firmId":1,"name":"  Acme ","registrationNo":null,"entityType":null,"fye":null,"email":""})", nullptr},
      {R"({"name":"Acme"})", nullptr, "missing field `firmId`"},
      {R"({"firm_id":1,"name":"Acme"})", nullptr, "missing field `firmId`"},
      {R"({})", nullptr, "missing field `firmId`"},
      {R"({"firmId":"1","name":"Acme"})", nullptr, R"(invalid type: string "1", expected i64)"},
      {R"({"firmId":1.0,"name":"Acme"})", nullptr, "invalid type: floating point `1.0`, expected i64"},
      {R"({"firmId":9223372036854775808,"name":"Acme"})", nullptr,
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"firmId":1,"name":null})", nullptr, "invalid type: null, expected a string"},
      // Members are visited in key order, and a bad value beats a missing field.
      {R"({"firmId":"x","email":5})", nullptr, "invalid type: integer `5`, expected a string"},
      {R"({"firmId":"x"})", nullptr, R"(invalid type: string "x", expected i64)"},
      {R"("Acme")", nullptr, R"(invalid type: string "Acme", expected struct CreateClientRequest)"},
      {"null", nullptr, "invalid type: null, expected struct CreateClientRequest"},
      {"7", nullptr, "invalid type: integer `7`, expected struct CreateClientRequest"},
  });
  // Role text is not checked at read time, so superuser reads. In the last case password and role
  // are both missing, and only the first, password, is named.
  check_reads<CreateUserRequest>({
      {R"({"username":"ana","password":"pw","displayName":"Ana","role":"superuser"})",
       R"({"username":"ana","password":"pw","displayName":"Ana","email":null,"role":"superuser","firmId":null})",
       nullptr},
      // displayName sorts before username.
      {R"({"username":5,"displayName":6})", nullptr, "invalid type: integer `6`, expected a string"},
      {R"({"username":"ana","displayName":"Ana"})", nullptr, "missing field `password`"},
  });
  // auditorUserId is required; ledgerPath may be left out and is written as null.
  check_reads<SignOffRequest>({
      {R"({"clientId":3})", nullptr, "missing field `auditorUserId`"},
      {R"({"clientId":3,"auditorUserId":4,"note":"ok"})",
       R"({"clientId":3,"auditorUserId":4,"ledgerPath":null,"note":"ok"})", nullptr},
  });
  // Here name is optional, unlike in CreateClientRequest, so firmId alone reads.
  check_reads<ClientHintRequest>({
      {R"({"firmId":1})", R"({"firmId":1,"name":null,"registrationNo":null,"entityType":null,"fye":null})",
       nullptr},
  });
  // Array positions follow declared order: firmId, clientId, autoCreateName, uploadedBy. Ids have
  // no range rule, so clientId -1 reads.
  check_reads<AddDocumentRequest>({
      {R"([2,null,"Beta",9])", R"({"firmId":2,"clientId":null,"autoCreateName":"Beta","uploadedBy":9})", nullptr},
      {R"({"firmId":2,"clientId":-1})", R"({"firmId":2,"clientId":-1,"autoCreateName":null,"uploadedBy":null})",
       nullptr},
  });
  check_reads<FirmRoleInput>({
      {R"([1,2,"auditor"])", R"({"firmId":1,"userId":2,"role":"auditor"})", nullptr},
      {R"({"firmId":1,"role":"auditor"})", nullptr, "missing field `userId`"},
  });
}

// In array form every position must be present, optional ones as null. Short arrays name the
// expected count; long ones ask for fewer elements.
TEST(ReadAccountAndEngagementRequests, ArrayForm) {
  // In ["1"], element 0 fails as i64 before the length of 1 is judged. In the seven-element case,
  // element 5 (email) fails before the extra seventh is counted.
  check_reads<CreateClientRequest>({
      {R"([1,"Acme",null,null,null,null])", kAcme, nullptr},
      {R"([1,"Acme"])", nullptr, "invalid length 2, expected struct CreateClientRequest with 6 elements"},
      {"[]", nullptr, "invalid length 0, expected struct CreateClientRequest with 6 elements"},
      {R"([1,"Acme",null,null,null,null,7])", nullptr, "invalid length 7, expected fewer elements in array"},
      // Elements are read before the length is judged, at either end.
      {R"(["1"])", nullptr, R"(invalid type: string "1", expected i64)"},
      {R"([1,"Acme",null,null,null,5,7])", nullptr, "invalid type: integer `5`, expected a string"},
      {R"([1,null,null,null,null,null])", nullptr, "invalid type: null, expected a string"},
  });
}

// RawRecord uses snake_case keys, so camelCase keys match nothing and invoice_num is reported
// missing.
TEST(ReadLedgerRecords, RawRecord) {
  // lhdn_uuid and sst_registration are the optional fields, and both come out null when left out.
  constexpr const char* kWritten =
      R"({"invoice_num":"INV-1","voucher_ref":"","invoice_date":"2025-01-02","entry_date":"2025-01-03",)"
      R"("amount_cents":-100,"tax_code":"SR","lhdn_uuid":null,"sst_registration":null,)"
      R"("coa_account_code":"4000","narration":"Sales"})";
  // The tax_code case holds two wrong values, but amount_cents sorts first and is the one
  // reported.
  check_reads<RawRecord>({
      {R"({"narration":"Sales","invoice_num":"INV-1","voucher_ref":"","invoice_date":"2025-01-02",)"
       R"("entry_date":"2025-01-03","amount_cents":-100,"tax_code":"SR","coa_account_code":"4000"})",
       kWritten, nullptr},
      {R"(["INV-1","","2025-01-02","2025-01-03",-100,"SR",null,null,"4000","Sales"])", kWritten, nullptr},
      {R"(["INV-1","","2025-01-02","2025-01-03",-100,"SR",null,null,"4000"])", nullptr,
       "invalid length 9, expected struct RawRecord with 10 elements"},
      {R"(["INV-1","","2025-01-02","2025-01-03",-100,"SR",null,null,"4000","Sales",1])", nullptr,
       "invalid length 11, expected fewer elements in array"},
      {R"({"invoiceNum":"INV-1","voucherRef":"","amountCents":1})", nullptr, "missing field `invoice_num`"},
      {R"({"tax_code":5,"amount_cents":"100"})", nullptr, R"(invalid type: string "100", expected i64)"},
      {R"({"amount_cents":1.5})", nullptr, "invalid type: floating point `1.5`, expected i64"},
  });
  // row_index is usize, so -1 is refused, while 18446744073709551615, its largest value, reads and
  // writes in full. Severity is free text, so Odd reads.
  check_reads<MissingFieldReport>({
      {R"([0,"","Company","Why","Critical"])",
       R"({"row_index":0,"invoice_num":"","missing_field_name":"Company","compliance_reason":"Why",)"
       R"("severity":"Critical"})",
       nullptr},
      {R"({"row_index":-1})", nullptr, "invalid value: integer `-1`, expected usize"},
      {R"({"row_index":18446744073709551615,"invoice_num":"","missing_field_name":"","compliance_reason":"",)"
       R"("severity":"Odd"})",
       R"({"row_index":18446744073709551615,"invoice_num":"","missing_field_name":"","compliance_reason":"",)"
       R"("severity":"Odd"})",
       nullptr},
  });
  // A five-element array falls one short of the six fields.
  check_reads<ClientProfile>({
      {R"(["Co","PLT",1,2,3,"2025-12-31"])",
       R"({"company_name":"Co","entity_type":"PLT","annual_turnover_cents":1,"total_assets_cents":2,)"
       R"("employee_count":3,"fye_date":"2025-12-31"})",
       nullptr},
      {R"(["Co","PLT",1,2,3])", nullptr, "invalid length 5, expected struct ClientProfile with 6 elements"},
  });
}

// A list is read element by element. Array and object forms may be mixed, and a bad element fails
// the whole list with its own text and no index.
TEST(ReadLedgerRecords, RecordLists) {
  constexpr const char* kRow = R"(["I","V","d","e",1,"T",null,null,"C","N"])";
  // Three rows and a trailing comma, so that a fourth row in object form can be appended. The
  // temporary built from it lives until check_reads returns, since both belong to one full
  // expression.
  const std::string three = std::string("[") + kRow + "," + kRow + "," + kRow + ",";
  // An object where a list is due is reported as a map, and a null list is refused.
  check_reads<std::vector<RawRecord>>({
      {"[]", "[]", nullptr},
      {"[null]", nullptr, "invalid type: null, expected struct RawRecord"},
      {"{}", nullptr, "invalid type: map, expected a sequence"},
      {"null", nullptr, "invalid type: null, expected a sequence"},
      {(three + R"({"invoice_num":"I","voucher_ref":"V","invoice_date":"d","entry_date":"e","amount_cents":1,)"
                R"("tax_code":"T","coa_account_code":"C"}])")
           .c_str(),
       nullptr, "missing field `narration`"},
  });
  check_reads<std::vector<MissingFieldReport>>({
      {"[5]", nullptr, "invalid type: integer `5`, expected struct MissingFieldReport"},
  });
  const auto rows = read_record_list<RawRecord>(nlohmann::json::parse(std::string("[") + kRow + "," + kRow + "]"));
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 2u);
}

// fye and entityType are kept as received, spaces included, and cy is written as an object
// whatever form it was read in.
constexpr const char* kSmeWritten =
    R"({"companyName":"Co","regNo":null,"fye":" 2024 ","entityType":"SDN_BHD","isDormantCy":false,)"
    R"("isDormantPy":true,"groupMember":false,)"
    R"("cy":{"revenueCents":1,"totalAssetsCents":2,"pbtCents":-3,"employees":4},"py":null})";

TEST(ReadReviewAndSecretarialRequests, SmeEvaluation) {
  // cy reads from an array or from an object with keys in any order, and an unknown key is
  // skipped. In the nested error cases every other field is absent too, yet the nested error is
  // reported, since a bad value beats a missing field.
  check_reads<SmeEvaluationRequest>({
      {R"({"companyName":"Co","fye":" 2024 ","entityType":"SDN_BHD","isDormantCy":false,"isDormantPy":true,)"
       R"("groupMember":false,"cy":[1,2,-3,4],"extra":1})",
       kSmeWritten, nullptr},
      {R"(["Co",null," 2024 ","SDN_BHD",false,true,false,{"employees":4,"pbtCents":-3,"revenueCents":1,)"
       R"("totalAssetsCents":2},null])",
       kSmeWritten, nullptr},
      {R"(["Co","R1","2024","plt",true,true,true,[1,2,3,4],[5,6,7,8]])",
       R"({"companyName":"Co","regNo":"R1","fye":"2024","entityType":"plt","isDormantCy":true,)"
       R"("isDormantPy":true,"groupMember":true,"cy":{"revenueCents":1,"totalAssetsCents":2,"pbtCents":3,)"
       R"("employees":4},"py":{"revenueCents":5,"totalAssetsCents":6,"pbtCents":7,"employees":8}})",
       nullptr},
      // The array may stop before regNo; the length then names fye's place.
      {R"(["Co"])", nullptr, "invalid length 2, expected struct SmeEvaluationRequest with 9 elements"},
      {R"(["Co",null])", nullptr, "invalid length 2, expected struct SmeEvaluationRequest with 9 elements"},
      {"[]", nullptr, "invalid length 0, expected struct SmeEvaluationRequest with 9 elements"},
      {R"(["Co",null,"2024","plt",true,true,true,[1,2,3,4]])", nullptr,
       "invalid length 8, expected struct SmeEvaluationRequest with 9 elements"},
      // A nested record's error is its own text.
      {R"({"cy":{"revenueCents":1,"totalAssetsCents":2,"employees":4}})", nullptr, "missing field `pbtCents`"},
      {R"({"cy":[1,2,3]})", nullptr, "invalid length 3, expected struct YearFigures with 4 elements"},
      {R"({"cy":"x"})", nullptr, R"(invalid type: string "x", expected struct YearFigures)"},
  });
  // employees is u32: 4294967295 reads, one more or any negative is an invalid value, and a
  // fraction is an invalid type.
  check_reads<YearFigures>({
      {"[0,0,0,4294967295]", R"({"revenueCents":0,"totalAssetsCents":0,"pbtCents":0,"employees":4294967295})",
       nullptr},
      {"[0,0,0,4294967296]", nullptr, "invalid value: integer `4294967296`, expected u32"},
      {"[0,0,0,-1]", nullptr, "invalid value: integer `-1`, expected u32"},
      {"[0,0,0,2.5]", nullptr, "invalid type: floating point `2.5`, expected u32"},
  });
}

// itemOverrides is a required map of text to text. It may be empty but not null or an array, and
// its keys are written sorted whatever order they arrive in.
TEST(ReadReviewAndSecretarialRequests, ReviewAndFigures) {
  check_reads<ReviewSaveRequest>({
      {R"({"clientId":1,"itemOverrides":{},"userId":2})",
       R"({"clientId":1,"entityOverride":null,"note":null,"itemOverrides":{},"userId":2})", nullptr},
      {R"({"clientId":1,"itemOverrides":{"tax_filings":"missing","financial_statements":"compliant"},)"
       R"("userId":2,"entityOverride":""})",
       R"({"clientId":1,"entityOverride":"","note":null,)"
       R"("itemOverrides":{"financial_statements":"compliant","tax_filings":"missing"},"userId":2})",
       nullptr},
      {R"({"clientId":1,"itemOverrides":[],"userId":2})", nullptr, "invalid type: sequence, expected a map"},
      {R"({"clientId":1,"itemOverrides":null,"userId":2})", nullptr, "invalid type: null, expected a map"},
      {R"({"clientId":1,"itemOverrides":{"a":1},"userId":2})", nullptr,
       "invalid type: integer `1`, expected a string"},
      {R"({"clientId":1,"userId":2})", nullptr, "missing field `itemOverrides`"},
      {R"({"clientId":"1","itemOverrides":{}})", nullptr, R"(invalid type: string "1", expected i64)"},
  });
  // The nested figures may be an array of eight values and are written as an object. A nested
  // object names its first missing field, expensesCents.
  check_reads<SaveFiguresRequest>({
      {R"([1,[1,2,3,4,5,6,7,8],2])",
       R"({"clientId":1,"figures":{"revenueCents":1,"expensesCents":2,"netCents":3,"cashCents":4,)"
       R"("retainedEarningsCents":5,"lastYearRevenueCents":6,"lastYearExpensesCents":7,)"
       R"("lastYearNetCents":8},"userId":2})",
       nullptr},
      {R"([1,[1,2,3,4,5,6,7,8]])", nullptr, "invalid length 2, expected struct SaveFiguresRequest with 3 elements"},
      {R"([1,[1,2,3,4,5,6,7,8],2,3])", nullptr, "invalid length 4, expected fewer elements in array"},
      {R"({"clientId":1,"userId":2,"figures":{"revenueCents":1}})", nullptr, "missing field `expensesCents`"},
  });
}

// payload is required as a key but takes any JSON value, null included, while id and submittedBy
// may be left out.
TEST(ReadReviewAndSecretarialRequests, FilingAndGovernance) {
  // Payload objects are written with keys sorted at every depth, 1e2 as 100.0, and 1.0 keeping its
  // point. In array form the payload sits at position 4 and may be a bare number.
  check_reads<FilingSaveRequest>({
      {R"({"clientId":1,"filingType":"lhdn_tax","status":"draft"})", nullptr, "missing field `payload`"},
      {R"({"clientId":1,"filingType":"lhdn_tax","status":"draft","payload":null,"submittedBy":null})",
       R"({"id":null,"clientId":1,"filingType":"lhdn_tax","status":"draft","payload":null,"submittedBy":null})",
       nullptr},
      {R"({"id":4,"clientId":1,"filingType":"t","status":"s","payload":[3,"x",1.0]})",
       R"({"id":4,"clientId":1,"filingType":"t","status":"s","payload":[3,"x",1.0],"submittedBy":null})",
       nullptr},
      {R"({"clientId":1,"filingType":"t","status":"s","payload":{"b":{"z":1,"y":[{"d":0,"c":1e2}]},"a":"\u0001"}})",
       R"({"id":null,"clientId":1,"filingType":"t","status":"s",)"
       R"("payload":{"a":"\u0001","b":{"y":[{"c":100.0,"d":0}],"z":1}},"submittedBy":null})",
       nullptr},
      {R"([null,1,"t","s"])", nullptr, "invalid length 4, expected struct FilingSaveRequest with 6 elements"},
      {R"([null,1,"t","s",7,null])",
       R"({"id":null,"clientId":1,"filingType":"t","status":"s","payload":7,"submittedBy":null})", nullptr},
  });
  // Texts are neither trimmed nor checked for emptiness, so an empty recordType and a blank title
  // read as given.
  check_reads<GovernanceAddRequest>({
      {R"({"clientId":1,"recordType":"","title":"  "})",
       R"({"clientId":1,"recordType":"","title":"  ","detail":null,"effectiveDate":null,"updatedBy":null})",
       nullptr},
      {R"({"clientId":1,"recordType":"director"})", nullptr, "missing field `title`"},
  });
}

}  // namespace
}  // namespace orv::records
