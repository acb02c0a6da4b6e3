// The prompt of the AI check of a filing: its fixed lines around the client,
// the filing and the payload written as indented JSON with sorted keys.
#include <string>

#include <gtest/gtest.h>

#include "modules/secretary/filing_check.h"
#include "modules/secretary/filing_notice.h"

namespace orv::secretary {
namespace {

using nlohmann::json;

records::Filing filing_with(json payload, const char* status = "submitted") {
  records::Filing filing;
  filing.id = 7;
  filing.clientId = 3;
  filing.filingType = "lhdn_tax";
  filing.status = status;
  filing.payload = std::move(payload);
  return filing;
}

TEST(FilingValidationPrompt, PayloadIndentedWithItsKeysInByteOrder) {
  struct Case {
    json payload;
    const char* fields;
  };
  const Case cases[] = {
      {json::object(), "{}"},
      {{{"year", 2025}, {"companyName", "X"}}, "{\n  \"companyName\": \"X\",\n  \"year\": 2025\n}"},
      // Nested objects sorted too; capitals before small letters; empty containers on one line.
      {json::parse(R"({"b":{"z":[1,{"y":null,"x":true}],"a":[]},"B":{},"a":"Tan & Co \u2014 \"KL\""})"),
       "{\n  \"B\": {},\n  \"a\": \"Tan & Co \u2014 \\\"KL\\\"\",\n  \"b\": {\n    \"a\": [],\n    \"z\": [\n"
       "      1,\n      {\n        \"x\": true,\n        \"y\": null\n      }\n    ]\n  }\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    EXPECT_EQ(filing_validation_prompt(filing_with(c.payload), "Acme Sdn Bhd"),
              std::string("Validate this Malaysian statutory filing for Acme Sdn Bhd.\nFiling: lhdn_tax\n"
                          "Status: submitted\nFields:\n") +
                  c.fields + "\nReply with: PASS or a short list of missing/incorrect fields.");
  }
}

TEST(FilingConfirmation, SubjectAndBody) {
  EXPECT_EQ(filing_confirmation_subject("epf_socso"), "Orvelline \u2013 filing confirmation (epf_socso)");
  auto submitted = filing_with(json::object());
  submitted.submittedAt = "2026-03-02 08:15:00";
  EXPECT_EQ(filing_confirmation_body(submitted, "Acme Sdn Bhd"),
            "Dear Acme Sdn Bhd,\n\nYour lhdn_tax (submitted) has been filed.\nSubmission time: 2026-03-02 08:15:00"
            "\n\nRegards,\nOrvelline Secretary");
  // Confirmed without ever being submitted: no submission time to give.
  EXPECT_EQ(filing_confirmation_body(filing_with(json::object(), "confirmed"), "B"),
            "Dear B,\n\nYour lhdn_tax (confirmed) has been filed.\nSubmission time: \u2014\n\nRegards,\n"
            "Orvelline Secretary");
}

}  // namespace
}  // namespace orv::secretary
