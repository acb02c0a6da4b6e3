// Every request record is declared once; its object form, array form and
// written form must agree. A sample of each is read, written, and read back
// both as the written object and as the array of its values.
#include <tuple>

#include <gtest/gtest.h>

#include "records/records.h"

namespace orv::records {
namespace {

// Ties a sample object text to the record type it must read as, so one tuple can hold samples of
// different types.
template <class T>
struct Sample {
  using Type = T;
  const char* object_json;
};

// Reads the sample, writes it, and reads the written text back. It then rebuilds the text as a
// plain array of the written values and reads that too; each result must equal the first. An
// ASSERT failure returns only from this function, so later samples still run.
template <class T>
void check_forms_agree(const Sample<T>& sample) {
  SCOPED_TRACE(std::string(T::kName));
  const auto first = read_as<T>(nlohmann::json::parse(sample.object_json));
  ASSERT_TRUE(first.has_value()) << first.error();
  const std::string written = to_json_text(*first);

  const auto again = read_as<T>(nlohmann::json::parse(written));
  ASSERT_TRUE(again.has_value()) << again.error();
  // Writing must be stable: the reread record compares equal and writes the same text again.
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(to_json_text(*again), written);

  // The written keys stand in declared order, so their values are the array form.
  auto as_array = nlohmann::json::array();
  // ordered_json keeps the keys in written order, whereas nlohmann::json would sort them and
  // scramble the positions.
  const auto ordered = nlohmann::ordered_json::parse(written);
  // Every field must be written, nulls included, or the array built below would be short of a
  // position.
  ASSERT_EQ(ordered.size(), field_count_v<T>);
  for (const auto& [key, value] : ordered.items()) {
    // Each value is carried over as text because the array and the parsed document use different
    // json types.
    as_array.push_back(nlohmann::json::parse(value.dump()));
  }
  const auto from_array = read_as<T>(as_array);
  ASSERT_TRUE(from_array.has_value()) << from_array.error();
  EXPECT_EQ(*from_array, *first);
}

TEST(RequestRecords, ObjectArrayAndWrittenFormsAgree) {
  // The samples pick edge values: a negative amount and an int64-max count, one figures field in
  // array form beside one in object form, an empty map key, nested payloads, and non-ASCII and
  // escaped text.
  const auto samples = std::tuple{
      Sample<CreateUserRequest>{
          R"({"username":"u","password":"p","displayName":"D","email":"e@x","role":"client","firmId":3})"},
      Sample<FirmRoleInput>{R"({"firmId":1,"userId":2,"role":"secretary"})"},
      Sample<CreateClientRequest>{R"({"firmId":1,"name":"N","registrationNo":"R","fye":"2025-06-30"})"},
      Sample<ClientHintRequest>{R"({"firmId":1,"name":"N","entityType":"Sdn Bhd"})"},
      Sample<AddDocumentRequest>{R"({"firmId":1,"clientId":2,"uploadedBy":3})"},
      Sample<SignOffRequest>{R"({"clientId":1,"auditorUserId":2,"ledgerPath":"/x/é.db","note":"a\"b"})"},
      Sample<ClientProfile>{
          R"({"company_name":"C","entity_type":"PLT","annual_turnover_cents":-1,"total_assets_cents":0,)"
          R"("employee_count":9223372036854775807,"fye_date":"2025-12-31"})"},
      Sample<RawRecord>{
          R"({"invoice_num":"I","voucher_ref":"V","invoice_date":"d","entry_date":"e","amount_cents":5,)"
          R"("tax_code":"T","lhdn_uuid":"U","coa_account_code":"C","narration":"N"})"},
      Sample<MissingFieldReport>{
          R"({"row_index":3,"invoice_num":"I","missing_field_name":"M","compliance_reason":"R","severity":"Warning"})"},
      Sample<SmeEvaluationRequest>{
          R"({"companyName":"C","regNo":"R","fye":"2024-12-31","entityType":"plt","isDormantCy":true,)"
          R"("isDormantPy":false,"groupMember":true,"cy":[1,2,3,4],"py":{"revenueCents":5,)"
          R"("totalAssetsCents":6,"pbtCents":-7,"employees":8}})"},
      Sample<YearFigures>{R"({"revenueCents":1,"totalAssetsCents":2,"pbtCents":3,"employees":4294967295})"},
      Sample<ReviewSaveRequest>{
          R"({"clientId":1,"note":"n","itemOverrides":{"b":"x","a":"y","":""},"userId":2})"},
      Sample<SaveFiguresRequest>{R"({"clientId":1,"figures":[1,2,3,4,5,6,7,-8],"userId":2})"},
      Sample<FinancialFigures>{
          R"({"revenueCents":1,"expensesCents":2,"netCents":3,"cashCents":4,"retainedEarningsCents":5,)"
          R"("lastYearRevenueCents":6,"lastYearExpensesCents":7,"lastYearNetCents":8})"},
      Sample<FilingSaveRequest>{
          R"({"id":1,"clientId":2,"filingType":"t","status":"s","payload":{"z":[1,{"b":2,"a":0.5}],"a":null},)"
          R"("submittedBy":3})"},
      Sample<GovernanceAddRequest>{
          R"({"clientId":1,"recordType":"director","title":"T","detail":"D","effectiveDate":"2025"})"},
  };
  // Pins the number of samples, so dropping one stops the build.
  static_assert(std::tuple_size_v<decltype(samples)> == 16);
  // The fold calls check_forms_agree once per sample, left to right, each with its own record
  // type.
  std::apply([](const auto&... s) { (check_forms_agree(s), ...); }, samples);
}

}  // namespace
}  // namespace orv::records
