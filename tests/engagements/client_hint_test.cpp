// The client particulars parser (a table of texts and what each gives), and
// the upsert of a client from parsed particulars through the dispatcher.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engagement_fixture.h"
#include "modules/engagements/client_hint.h"
#include "support/sql_peek.h"

namespace orv::engagements {
namespace {

using nlohmann::json;
using std::nullopt;
using Text = std::optional<std::string>;

// One parser case holds the text and fallback given, and the name and three optional particulars
// expected back. The what text names the case in the trace.
struct HintCase {
  const char* what;
  std::string text;
  const char* fallback;
  std::string name;
  Text registration_no;
  Text entity_type;
  Text fye;
};

std::string lines(int count, const std::string& filler = "x") {
  std::string out;
  for (int i = 0; i < count; ++i) out += filler + "\n";
  return out;
}

// A name line must hold a keyword and be long enough; otherwise the trimmed fallback is the name.
// The name is looked for only in the first 40 lines and the registration number only in the first
// 60. The entity type is found anywhere, even inside a word, and is checked in a fixed order, so
// "berhad" wins over "partnership" in the same text.
const HintCase kHints[] = {
    {"name line through a keyword, entity from 'sdn. bhd.'", "ACME ENGINEERING SDN. BHD.\n", "F",
     "ACME ENGINEERING SDN. BHD", nullopt, "Sdn Bhd", nullopt},
    {"only spaces, full stops and colons leave the name", "  Company: Acme Sdn Bhd.  \r\n", "F",
     "Company: Acme Sdn Bhd", nullopt, "Sdn Bhd", nullopt},
    {"'Sdn. Bhd.' alone does not make a name line", "Acme Sdn. Bhd.\n", "Fallback", "Fallback", nullopt, "Sdn Bhd",
     nullopt},
    {"a short line does not qualify", "A PLT\nplt co\n", "F", "plt co", nullopt, "PLT", nullopt},
    {"twelve digits before a bracketed number", "No. 201901012345 (1234567-A)\n", "F", "F", "201901012345",
     nullopt, nullopt},
    {"a number with its check letter", "Company No. 1234567-A\n", "F", "F", "1234567-A", nullopt, nullopt},
    {"a lower-case check letter is left out", "1234567-a\n", "F", "F", "1234567", nullopt, nullopt},
    {"a telephone number comes first", "Tel 03-12345678\nReg 1234567-A\n", "F", "F", "12345678", nullopt,
     nullopt},
    {"runs never span lines", "123\n456\n", "F", "F", nullopt, nullopt, nullopt},
    {"registration number only in the first 60 lines", lines(60) + "1234567-A\n", "F", "F", nullopt, nullopt,
     nullopt},
    {"line 60 still counts, empty lines too", lines(59, "") + "1234567-A", "F", "F", "1234567-A", nullopt,
     nullopt},
    {"name only in the first 40 lines", lines(40) + "Acme Trading\n", "F", "F", nullopt, nullopt, nullopt},
    {"entity types in order", "a berhad and a partnership", "F", "a berhad and a partnership", nullopt, "Berhad",
     nullopt},
    {"plt inside another word", "xpltx", "F", "F", nullopt, "PLT", nullopt},
    {"sole proprietorship", "Sole Proprietor: Ali", "F", "F", nullopt, "Sole Proprietorship", nullopt},
    {"enterprise is a name keyword too", "Ali Enterprise\n", "F", "Ali Enterprise", nullopt,
     "Sole Proprietorship", nullopt},
    {"partnership", "a PARTNERSHIP deed", "F", "F", nullopt, "Partnership", nullopt},
    {"curly apostrophes read as straight", "Ali\xE2\x80\x99s Electrical Works\n", "F", "Ali's Electrical Works",
     nullopt, nullopt, nullopt},
    {"empty text gives the trimmed fallback only", "", "  Acme  ", "Acme", nullopt, nullopt, nullopt},
    {"an empty fallback stays empty", "", " ", "", nullopt, nullopt, nullopt},
};

// Each of the four fields is compared on its own, so one wrong field does not hide another.
TEST(ParseClientHint, Cases) {
  for (const auto& c : kHints) {
    SCOPED_TRACE(c.what);
    auto hint = parse_client_hint(c.text, c.fallback);
    EXPECT_EQ(hint.name, c.name);
    EXPECT_EQ(hint.registrationNo, c.registration_no);
    EXPECT_EQ(hint.entityType, c.entity_type);
    EXPECT_EQ(hint.fye, c.fye);
  }
}

TEST(FindFye, NumericAndMonthNameForms) {
  struct Case {
    std::string text;
    Text fye;
  };
  const Case cases[] = {
      {"31/12/2024", "2024-12-31"},
      {"  31-12-2024 ", "2024-12-31"},
      {"31.12.2024", "2024-12-31"},
      {"31/02/2024", "2024-02-31"},  // no check of the day against the month
      {"01/01/1900", "1900-01-01"},
      {"01/01/1899", nullopt},
      {"32/12/2024", nullopt},
      {"31/13/2024", nullopt},
      {"+1/+2/2024", "2024-02-01"},
      {"1/12/2024", nullopt},  // pieces of 2, 2 and 4 bytes
      {"FYE: 31/12/2024", nullopt},
      {"2024-12-31", nullopt},
      {"Financial year end: 31 December 2024", "2024-12-31"},
      {"December 2024", nullopt},
      {"Dec 2024 (FY24)", "2024-12-24"},
      {"summary 2024 page 3", "2024-03-03"},  // "summary" holds "mar"
      {"31 dec 1989", nullopt},              // the month-name form reads 1990 to 2099 only
      {"31 Dec 2100", nullopt},
      {"99999999999 5 Jun 2031", "2031-06-05"},  // too large for 32 bits: skipped
      {"x\n\n31/12/2024\n1/1/2025", "2024-12-31"},
      {lines(80) + "31/12/2024", nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(find_fye_in_text(c.text), c.fye);
  }
}

class UpsertFromHint : public test::EngagementTest {
 protected:
  // The command takes its request under a "req" key, so each call wraps the request there.
  json upsert(const json& req) { return ok_call("eng_upsert_client_from_parse", {{"req", req}}); }
};

// The first call creates the client with the trimmed name and the blank registration number as
// null. Later calls with the same firm and exact name fill only particulars still null and keep
// any already stored.
TEST_F(UpsertFromHint, CreatesThenFillsOnlyBlankParticulars) {
  auto created = upsert({{"firmId", practice_.alpha}, {"name", " Acme Sdn Bhd "}, {"registrationNo", " "},
                         {"entityType", "Sdn Bhd"}, {"fye", nullptr}});
  EXPECT_EQ(created.at("name"), "Acme Sdn Bhd");
  EXPECT_TRUE(created.at("registrationNo").is_null());
  EXPECT_EQ(created.at("status"), "active");

  auto filled = upsert({{"firmId", practice_.alpha}, {"name", "Acme Sdn Bhd"}, {"registrationNo", "1234567-A"},
                        {"entityType", "Berhad"}, {"fye", "2024-12-31"}});
  EXPECT_EQ(filled.at("id"), created.at("id"));
  EXPECT_EQ(filled.at("registrationNo"), "1234567-A");
  EXPECT_EQ(filled.at("entityType"), "Sdn Bhd");  // already stored: kept
  EXPECT_EQ(filled.at("fye"), "2024-12-31");

  // Only the name and fye are given. The stored fye is kept, and the answer equals the row the
  // client list shows.
  auto again = upsert({{"firmId", practice_.alpha}, {"name", "Acme Sdn Bhd"}, {"fye", "2025-06-30"}});
  EXPECT_EQ(again.at("fye"), "2024-12-31");
  EXPECT_EQ(again, ok_call("eng_list_clients", {{"firmId", practice_.alpha}}).at(0));

  // Another letter case is another client.
  EXPECT_NE(upsert({{"firmId", practice_.alpha}, {"name", "ACME SDN BHD"}}).at("id"), created.at("id"));

  // Each automatic creation is audited with the trimmed name in its detail, and quote() shows no
  // client id is recorded.
  auto conn = raw_db();
  EXPECT_EQ(test::sql_texts(conn, "SELECT detail || quote(client_id) FROM audit_trails "
                                  "WHERE action = 'client_auto_create' ORDER BY id"),
            (std::vector<std::string>{"client 'Acme Sdn Bhd' from parsed dataNULL",
                                      "client 'ACME SDN BHD' from parsed dataNULL"}));
}

TEST_F(UpsertFromHint, RefusesABlankNameAndAnUnknownFirm) {
  // A null name and a blank one get the same refusal.
  for (const json& name : {json(nullptr), json("  ")}) {
    EXPECT_EQ(try_call("eng_upsert_client_from_parse", {{"req", {{"firmId", practice_.alpha}, {"name", name}}}}),
              test::err("a client name is required"));
  }
  // An unknown firm is refused with its id in the text.
  EXPECT_EQ(try_call("eng_upsert_client_from_parse", {{"req", {{"firmId", 987654}, {"name", "Acme"}}}}),
            test::err("firm #987654 does not exist"));
}

// eng_parse_hint answers the hint as JSON, with missing particulars as null, even for empty text.
TEST_F(UpsertFromHint, ParseHintAnswersTheHintAndNeverAnError) {
  EXPECT_EQ(ok_call("eng_parse_hint", {{"text", ""}, {"fallback", " Acme "}}),
            (json{{"name", "Acme"}, {"registrationNo", nullptr}, {"entityType", nullptr}, {"fye", nullptr}}));
  // Each of the three lines gives something: the name line holds a keyword, the number carries its
  // check letter, and "Dec" with the numbers around it gives the year end.
  EXPECT_EQ(ok_call("eng_parse_hint", {{"text", "ACME TRADING SDN BHD\nCo. No. 1234567-A\nFYE 31 Dec 2024"},
                                       {"fallback", ""}}),
            (json{{"name", "ACME TRADING SDN BHD"},
                  {"registrationNo", "1234567-A"},
                  {"entityType", "Sdn Bhd"},
                  {"fye", "2024-12-31"}}));
}

}  // namespace
}  // namespace orv::engagements
