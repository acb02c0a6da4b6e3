// Auditor sign-offs through the dispatcher: who may sign, what is stored and
// audited, and the listings newest first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagement_fixture.h"
#include "modules/engagements/sign_offs.h"
#include "support/sql_peek.h"

namespace orv::engagements {
namespace {

using nlohmann::json;
using test::err;

// Each test starts with one client in Beta and one in Alpha. Both are made while the fixture's
// admin is still signed in, and only then does the test switch to the auditor. So every test
// begins as the auditor, with one client inside its firms and one outside.
class SignOffs : public test::EngagementTest {
 protected:
  SignOffs() {
    in_beta_ = new_client(practice_.beta, "Beta Client");
    in_alpha_ = new_client(practice_.alpha, "Alpha Client");
    test::sign_in_as(dispatcher_, "auditor");  // works on Beta
  }

  // Signs off through the command with the practice's auditor as the signer. Ledger and note are
  // json so a test can pass null or blank strings. On failure ok_call reports it and returns null
  // json, and the .at() calls in the tests then throw.
  json sign(std::int64_t client, const json& ledger, const json& note) {
    return ok_call("eng_sign_off", {{"req",
                                     {{"clientId", client},
                                      {"auditorUserId", practice_.auditor},
                                      {"ledgerPath", ledger},
                                      {"note", note}}}});
  }

  // new_client returns 0 when the create answer is not an object, so 0 here means the client was
  // not made.
  std::int64_t in_beta_ = 0, in_alpha_ = 0;
};

TEST_F(SignOffs, StoresTrimmedTextsAuditsAndListsNewestFirst) {
  // The ledger path loses its surrounding blanks, and a note of only blanks is stored as null, as
  // the next lines check.
  auto first = sign(in_beta_, "  /ledgers/beta_2024.db ", "  ");
  EXPECT_EQ(first.at("clientId"), in_beta_);
  EXPECT_EQ(first.at("auditorUserId"), practice_.auditor);
  EXPECT_EQ(first.at("ledgerPath"), "/ledgers/beta_2024.db");
  EXPECT_TRUE(first.at("note").is_null());
  // Only the length of signedAt is checked: 19 characters, the width of a YYYY-MM-DD HH:MM:SS
  // stamp. The time itself is not compared.
  EXPECT_EQ(first.at("signedAt").get<std::string>().size(), 19u);
  auto second = sign(in_beta_, nullptr, "final");
  EXPECT_EQ(second.at("ledgerPath"), (sandbox_.root() / "ledgers" / "Beta_Client_????.db").string());

  // The later sign-off is listed first. An id that names no client gives an empty array rather
  // than an error.
  EXPECT_EQ(ok_call("eng_list_sign_offs", {{"clientId", in_beta_}}), (json{second, first}));
  EXPECT_EQ(ok_call("eng_list_sign_offs", {{"clientId", 987654}}), json::array());

  auto conn = raw_db();
  // DISTINCT plus a single expected row means all audit rows of this action share the same detail
  // and user. quote() renders the absent client and firm ids as the text NULL, so the client
  // appears only inside the detail.
  EXPECT_EQ(test::sql_texts(conn, "SELECT DISTINCT detail || ' ' || user_id || quote(client_id) || quote(firm_id) "
                                  "FROM audit_trails WHERE action = 'audit_sign_off'"),
            std::vector<std::string>{"signed off client #" + std::to_string(in_beta_) + " " +
                                     std::to_string(practice_.auditor) + "NULLNULL"});
}

// Without a path the sign-off names the client's ledger files as the ledger
// store names them: the ledger folder, the company's file stem, any year.
TEST_F(SignOffs, ABlankLedgerPathNamesTheClientsLedgerFiles) {
  struct Case {
    std::string company;
    std::string stem;
  };
  // Blanks at the ends are trimmed and dots are kept. Each other byte outside letters and digits
  // becomes one underscore, so Ü, two bytes in UTF-8, gives two. A name with nothing usable gets
  // the stem company. The suffix after the dash is compared exactly as given.
  const std::vector<Case> cases{{"  Acme & Sons (M) Sdn. Bhd. ", "Acme___Sons__M__Sdn._Bhd.-f5c660a00bad"},
                                {"../../etc/passwd", ".._.._etc_passwd-03d915744132"},
                                {"Kedai Ümmi", "Kedai__mmi-084acd816299"},
                                {"???", "company-6360c32233cb"}};
  for (const auto& c : cases) {
    const auto client = new_client(practice_.beta, c.company);
    // Three blanks count as no path, so the fallback pattern is used here too.
    EXPECT_EQ(sign(client, "   ", nullptr).at("ledgerPath"),
              (sandbox_.root() / "ledgers" / (c.stem + "_????.db")).string())
        << c.company;
  }
  // Although set after the fixture was built, the folder variable still takes effect on the next
  // sign-off, replacing the sandbox's ledgers folder in the pattern.
  sandbox_.env().set("ORVELLINE_LEDGER_DIR", (sandbox_.root() / "elsewhere").string());
  EXPECT_EQ(sign(in_beta_, nullptr, nullptr).at("ledgerPath"), (sandbox_.root() / "elsewhere" / "Beta_Client_????.db").string());
}

TEST_F(SignOffs, AnUnknownClientOrAuditorStoresNothing) {
  test::sign_in_as(dispatcher_, "admin");
  // The admin signs for itself, so the unknown client gets past the signer check and fails at the
  // database lookup, whose empty result surfaces as the sqlite error text.
  EXPECT_EQ(try_call("eng_sign_off", {{"req", {{"clientId", 987654}, {"auditorUserId", practice_.admin}}}}),
            err("sqlite error: Query returned no rows"));
  // Straight to the operation: the command would refuse another signer.
  EXPECT_EQ(record_sign_off({.clientId = in_beta_, .auditorUserId = 987654, .ledgerPath = {}, .note = {}}).error().display(),
            "sqlite error: FOREIGN KEY constraint failed");
  auto conn = raw_db();
  // Neither failure leaves a sign-off row or an audit row behind.
  EXPECT_EQ(test::sql_int(conn, "SELECT COUNT(*) FROM sign_offs"), 0);
  EXPECT_EQ(test::sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'audit_sign_off'"), 0);
}

TEST_F(SignOffs, OnlyAuditorsAndAdminsSignOnlyForThemselvesAndInScope) {
  // The auditor signing for the Alpha client is refused by firm scope.
  EXPECT_EQ(try_call("eng_sign_off", {{"req", {{"clientId", in_alpha_}, {"auditorUserId", practice_.auditor}}}}),
            err("client #" + std::to_string(in_alpha_) + " is outside your firms"));
  // Signing in another user's name is refused even for a client in scope.
  EXPECT_EQ(try_call("eng_sign_off", {{"req", {{"clientId", in_beta_}, {"auditorUserId", practice_.admin}}}}),
            err("user #" + std::to_string(practice_.admin) + " is not the signed-in user"));
  test::sign_in_as(dispatcher_, "accountant");
  // The accountant is refused by role, even when naming itself as the signer.
  EXPECT_EQ(try_call("eng_sign_off", {{"req", {{"clientId", in_beta_}, {"auditorUserId", practice_.accountant}}}}),
            err("the accountant role may not use eng_sign_off"));

  // The listing of all clients keeps the caller's firms only.
  test::sign_in_as(dispatcher_, "admin");
  ok_call("eng_sign_off", {{"req", {{"clientId", in_alpha_}, {"auditorUserId", practice_.admin}}}});
  auto in_beta = ok_call("eng_sign_off", {{"req", {{"clientId", in_beta_}, {"auditorUserId", practice_.admin}}}});
  // As admin both sign-offs succeed, and a null clientId lists every client's sign-offs, both of
  // them here.
  EXPECT_EQ(ok_call("eng_list_sign_offs", {{"clientId", nullptr}}).size(), 2u);
  test::sign_in_as(dispatcher_, "auditor");
  // The auditor's unfiltered listing keeps only the Beta sign-off.
  EXPECT_EQ(ok_call("eng_list_sign_offs", {{"clientId", nullptr}}), json::array({in_beta}));
  // Asking for the Alpha client by id gives an empty array, not a scope error.
  EXPECT_EQ(ok_call("eng_list_sign_offs", {{"clientId", in_alpha_}}), json::array());
}

}  // namespace
}  // namespace orv::engagements
