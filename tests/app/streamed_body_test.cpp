// A command that takes lists of records reads them as its body's text streams
// past. Whatever the body, the answer must be the one the parsed body gives:
// the same values, and the same refusal of the first failing argument.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/json_body.h"
#include "app/plain_lists.h"
#include "app/registry.h"
#include "records/ledger.h"
#include "support/dispatch_call.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using records::MissingFieldReport;
using records::RawRecord;

// Echoes what it read, so two readings can be compared whole.
Registry batch_probe() {
  Registry r;
  r.add(sync(
      "probe_batch", access::anyone,
      [](std::string company, std::vector<RawRecord> rows, std::vector<MissingFieldReport> findings, bool flag) {
        return records::BatchValidationReport{company, findings.size(), std::move(rows), std::move(findings), flag};
      },
      arg<std::string>("company"), arg<std::vector<RawRecord>>("records"),
      arg<std::vector<MissingFieldReport>>("findings"), arg<bool>("flag")));
  return r;
}

Answer parsed_answer(Dispatcher& dispatcher, const std::string& text) {
  auto body = parse_json_body(text);
  if (!body) return test::err(body.error());
  return test::call_body(dispatcher, "probe_batch", std::move(*body));
}

const std::string kRow =
    R"({"invoice_num":"I-1","voucher_ref":"V","invoice_date":"2025-01-01","entry_date":"2025-01-02",)"
    R"("amount_cents":5,"tax_code":"SR","coa_account_code":"4000","narration":"n"})";
const std::string kFinding =
    R"({"row_index":0,"invoice_num":"","missing_field_name":"m","compliance_reason":"r","severity":"Warning"})";

std::string body(const std::string& records, const std::string& findings = "[" + kFinding + "]",
                 const std::string& more = "") {
  return R"({"company":"Acme","flag":true,"records":)" + records + R"(,"findings":)" + findings + more + "}";
}

TEST(StreamedBody, AnswersAsTheParsedBodyDoes) {
  const std::vector<std::string> bodies = {
      body("[" + kRow + "," + kRow + "]"),
      body("[]", "[]"),
      // Keys in any order, unknown and nested members skipped, a repeated key's last value kept.
      body(R"([{"narration":"n","extra":{"deep":[1,{"x":null}]},"coa_account_code":"4000","tax_code":"SR",)"
           R"("amount_cents":1,"amount_cents":7,"entry_date":"e","invoice_date":"d","voucher_ref":"",)"
           R"("invoice_num":"\u00e9\n\"","lhdn_uuid":"u","sst_registration":null}])"),
      // Array forms: exact, too short, too long, optional fields null.
      body(R"([["I","V","d","e",5,"SR",null,null,"4000","n"]])"),
      body(R"([["I","V","d","e",5,"SR",null,null,"4000"]])"),
      body(R"([["I","V","d","e",5,"SR",null,null,"4000","n",1]])"),
      // Bad elements: the first one ends the reading, whatever follows.
      body("[" + kRow + ",null," + kRow + "]"),
      body("[" + kRow + ",7]"),
      body(R"([{"invoiceNum":"I"}])"),
      body(R"([{"tax_code":5,"amount_cents":"x"}])"),
      body(R"([{"amount_cents":1.5}])"),
      body(R"([{"amount_cents":18446744073709551615}])"),
      body("[" + kRow + "]", R"([{"row_index":-1}])"),
      body("[" + kRow + "]", "[5]"),
      // Lists that are not arrays, absent, repeated.
      body("null"),
      body(R"({"a":1})"),
      R"({"company":"Acme","flag":true,"findings":[]})",
      body("[" + kRow + "]", "[]", R"(,"records":5)"),
      body("5", "[]", R"(,"records":[)" + kRow + "]"),
      body("[null]", "[]", R"(,"records":[])"),
      // Other arguments: missing, of the wrong type, repeated.
      R"({"records":[],"findings":[],"flag":true})",
      R"({"company":5,"records":[null],"findings":[],"flag":true})",
      body("[]", "[]", R"(,"company":"Other")"),
      body("[]", "[]", R"(,"flag":"yes")"),
      // Not an object, not JSON, too deep.
      "[" + kRow + "]", "5", "\"text\"", "null", "", "{", body("[" + kRow) , "{} {}", "[1,2",
      body("[" + std::string(300, '[') + std::string(300, ']') + "]"),
      body(R"([{"narration":"\ud800"}])"),
      // Plain lists, read the quick way unless something in them is not plain.
      body(" [ " + kRow + " , " + kRow + " ] ", " [ " + kFinding + " ] ") + " \n",
      body(R"([{"invoice_num":"\u00e9\n\"\/","voucher_ref":"\ud83d\ude00","invoice_date":"d","entry_date":"e",)"
           R"("amount_cents":-0,"tax_code":"SR","coa_account_code":"4000","narration":"陈氏贸易"}])"),
      body(R"([{"invoice_num":"\udc00","voucher_ref":"","invoice_date":"d","entry_date":"e",)"
           R"("amount_cents":1,"tax_code":"SR","coa_account_code":"4000","narration":"n"}])"),
      body(R"([{"invoice_num":"I","voucher_ref":"","invoice_date":"d","entry_date":"e","amount_cents":1,)"
           R"("tax_code":"SR","coa_account_code":"4000","narration":"n","lhdn_uuid":nullx}])"),
      body(R"([{"invoice\u005fnum":"I","voucher_ref":"","invoice_date":"d","entry_date":"e","amount_cents":1,)"
           R"("tax_code":"SR","coa_account_code":"4000","narration":"n"}])"),
      R"({"company":"Acme","flag":true,"rec\u006frds":[)" + kRow + R"(],"findings":[]})",
      body("[" + kRow + "]", R"([{"row_index":1,"invoice_num":"","missing_field_name":"m","compliance_reason":"r",)"
                             R"("severity":"Warning","more":[1]}])"),
      body("[" + kRow + "]", "[" + kFinding + "]", R"(,"flag":tru)"),
      body("[" + kRow + "]") + " x",
      body("[" + kRow + ",]"), body("[" + kRow + kRow + "]"), body("[" + kRow + ";" + kRow + "]"),
      body(R"([{"invoice_num":"I",}])"), body(R"([{"invoice_num":"I" "voucher_ref":""}])"),
      body(R"([{"amount_cents":01}])"), body(R"([{"amount_cents":1e2}])"), body(R"([{"amount_cents":1.0}])"),
      body(R"([{"amount_cents":9223372036854775808}])"), body(R"([{"amount_cents":-9223372036854775809}])"),
      body("[" + kRow + "]", R"([{"row_index":18446744073709551615,"invoice_num":"","missing_field_name":"m",)"
                             R"("compliance_reason":"r","severity":"Warning"}])"),
      body("[" + kRow + "]", R"([{"row_index":-0,"invoice_num":"","missing_field_name":"m",)"
                             R"("compliance_reason":"r","severity":"Warning"}])"),
      body("[\"a\x01\"]"), body("[{\"narration\":\"a\tb\"}]"), body("[{\"narration\":\"a\xff\"}]"),
      body("[" + kRow + "]", "[" + kFinding + "]", ",\"deep\":" + std::string(300, '[') + std::string(300, ']')),
      body("[" + kRow + "]", "[" + kFinding + "]", ",\"records\":[" + kRow + "]"),
  };
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{}, batch_probe());
  for (const auto& text : bodies) {
    SCOPED_TRACE(text);
    const auto expected = parsed_answer(dispatcher, text);
    EXPECT_EQ(test::call_body(dispatcher, "probe_batch", JsonText{text}), expected);
    // As the transports hold a body: with room behind it, read in place.
    EXPECT_EQ(test::call_body(dispatcher, "probe_batch", JsonText{held_body_text(text)}), expected);
  }
}

// The quick way takes only lists it reads exactly as the exact way does, and
// hands the rest of the body to the exact reading.
TEST(StreamedBody, ReadsPlainListsQuicklyAndGivesUpOnAnythingElse) {
  RecordListSink<RawRecord> rows;
  RecordListSink<MissingFieldReport> findings;
  const StreamedList lists[] = {{"records", &rows}, {"findings", &findings}};
  const auto quick = [&](const std::string& text) { return read_plain_lists(text, lists); };

  const auto read = quick(body(" [ " + kRow + "," + kRow + "]", "[" + kFinding + "]"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rest, body(" []", "[]"));
  EXPECT_EQ(read->keys, (std::vector<std::string_view>{"records", "findings"}));
  auto row = records::read_as<RawRecord>(nlohmann::json::parse(kRow));
  ASSERT_TRUE(row);
  EXPECT_EQ(std::move(rows).take_result(), (std::vector<RawRecord>{*row, *row}));
  EXPECT_EQ(std::move(findings).take_result()->size(), 1u);
  ASSERT_TRUE(quick(R"({"records":[],"company":"A"})"));

  const std::vector<std::string> given_up = {
      body(R"([{"invoice\u005fnum":"I"}])"),                                  // an escaped key
      R"({"rec\u006frds":[],"records":[]})",                                  // an escaped list key
      body(R"([{"narration":"n","extra":{}}])"),                              // a member that is no plain value
      body(R"([{"narration":true}])"), body(R"([{"amount_cents":1.5}])"),     // other kinds of values
      body("[" + kRow + "]", "[]", R"(,"records":[])"),                     // a list key twice
      body("5"), body("[[1]]"), body("[" + kRow + ",null]"),                 // not a list of objects
      body(R"([{"invoice_num":"I"}])"),                                       // a record that does not read
      body("[\"a\x01\"]"), "{\"records\":[]", "[]", "{\"company\":\"A\"}",  // no JSON, no object, no list
  };
  for (const auto& text : given_up) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(quick(text));
    EXPECT_EQ(rows.seen(), RecordListSink<RawRecord>::Seen::No);
    EXPECT_EQ(findings.seen(), RecordListSink<MissingFieldReport>::Seen::No);
  }
}

TEST(StreamedBody, KeepsTheRecordReadersTexts) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{}, batch_probe());
  const auto streamed = [&](const std::string& text) {
    return test::call_body(dispatcher, "probe_batch", JsonText{text});
  };
  const auto refused = [](const char* key, const std::string& reason) {
    return test::err("invalid args `" + std::string(key) + "` for command `probe_batch`: " + reason);
  };
  EXPECT_EQ(streamed(body("[" + kRow + ",null]")), refused("records", "invalid type: null, expected struct RawRecord"));
  EXPECT_EQ(streamed(body(R"([{"tax_code":5,"amount_cents":"x"}])")),
            refused("records", R"(invalid type: string "x", expected i64)"));
  EXPECT_EQ(streamed(body("[" + kRow + "]", "[5]")),
            refused("findings", "invalid type: integer `5`, expected struct MissingFieldReport"));
  EXPECT_EQ(streamed(body("{}")), refused("records", "invalid type: map, expected a sequence"));
  EXPECT_EQ(streamed("{"), test::err("the command's arguments are not valid JSON"));
  EXPECT_EQ(streamed("[1]"), refused("company", "command probe_batch missing required key company"));
}

}  // namespace
}  // namespace orv::app
