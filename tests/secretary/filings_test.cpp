// Statutory filings through the dispatcher against a real auth.db: the stored
// payload's canonical form, the submission and confirmation stamps of saves
// and confirmations, what an update leaves alone, listing order, the audit
// rows and the error texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagements/engagement_fixture.h"
#include "modules/secretary/filings.h"
#include "support/sql_peek.h"

namespace orv::secretary {
namespace {

using nlohmann::json;
using test::err;
using test::sql_int;
using test::sql_texts;

TEST(FilingPayload, StoredCompactWithKeysInByteOrderAtEveryDepth) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {
      {R"({"b":1,"a":{"d":2,"c":3}})", R"({"a":{"c":3,"d":2},"b":1})"},
      {R"({ "z" : [ {"y":1,"x":[{"q":0,"p":null}]} ], "Z" : "t" })", R"({"Z":"t","z":[{"x":[{"p":null,"q":0}],"y":1}]})"},
      // Byte order: upper case before lower case, ASCII before UTF-8 lead bytes.
      {"{\"\xC3\xA9\":1,\"e\":2,\"E\":3}", "{\"E\":3,\"e\":2,\"\xC3\xA9\":1}"},
      {R"({"amount":7.5,"whole":1.0,"big":-9223372036854775808,"text":"a\"b\n"})",
       R"({"amount":7.5,"big":-9223372036854775808,"text":"a\"b\n","whole":1.0})"},
      {"{}", "{}"},
      // Anything but an object is kept as an empty object.
      {"null", "{}"},
      {"[1,2]", "{}"},
      {R"("text")", "{}"},
      {"5", "{}"},
      {"true", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(payload_text(json::parse(c.given)), c.stored);
  }
}

class Filings : public test::EngagementTest {
 protected:
  json save(json req) { return ok_call("sec_save_filing", {{"req", std::move(req)}}); }
  json new_filing(std::int64_t client, const char* type, const char* status, json payload = json::object()) {
    return save({{"clientId", client}, {"filingType", type}, {"status", status}, {"payload", std::move(payload)}});
  }
  std::vector<std::string> audit_rows(const std::string& where = "action LIKE 'filing_%'") {
    auto conn = raw_db();
    return sql_texts(conn, "SELECT action || '|' || detail || '|' || quote(client_id) || '|' || quote(user_id) || "
                           "'|' || quote(firm_id) FROM audit_trails WHERE " + where + " ORDER BY id");
  }
  void sql(const std::string& statement) {
    auto conn = raw_db();
    test::sql_exec(conn, statement);
  }

  std::int64_t client_ = new_client(practice_.alpha, "Acme Sdn Bhd");
};

// Each case is an insert, since no request carries an id, so the table ends with three filings for
// the same client.
TEST_F(Filings, InsertStampsBySavedStatus) {
  struct Case {
    const char* status;
    bool submitted_at;
    bool confirmed_at;
    const char* action;
    bool audit_names_client;
  };
  const Case cases[] = {
      {"draft", false, false, "filing_save", false},
      {"submitted", true, false, "filing_submit", true},
      {"confirmed", false, true, "filing_confirm", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto filing = save({{"clientId", client_},
                        {"filingType", "lhdn_tax"},
                        {"status", c.status},
                        {"payload", {{"b", 1}, {"a", 2}}},
                        {"submittedBy", practice_.admin}});
    EXPECT_EQ(filing.at("clientId"), client_);
    EXPECT_EQ(filing.at("filingType"), "lhdn_tax");
    EXPECT_EQ(filing.at("status"), c.status);
    // The payload is answered in its stored form, so keys given as b then a come back with a
    // first.
    EXPECT_EQ(filing.at("payload").dump(), R"({"a":2,"b":1})");
    EXPECT_EQ(filing.at("submittedBy"), practice_.admin);
    EXPECT_EQ(filing.at("submittedAt").is_string(), c.submitted_at);
    EXPECT_EQ(filing.at("confirmedAt").is_string(), c.confirmed_at);
    // Nineteen characters is the length of a stamp written as "YYYY-MM-DD HH:MM:SS", the form the
    // back-dated stamps in these tests use.
    EXPECT_EQ(filing.at("createdAt").get<std::string>().size(), 19u);

    // Only the submit and confirm audit rows fill the client column; a draft save leaves it NULL
    // even though its detail still names the client. The user column carries the request's
    // submittedBy, and the firm column stays NULL in every case.
    const std::string client_column = c.audit_names_client ? std::to_string(client_) : "NULL";
    // Restricting to the highest audit id picks out the single row written by this iteration's
    // save.
    EXPECT_EQ(audit_rows("action LIKE 'filing_%' AND id = (SELECT MAX(id) FROM audit_trails)"),
              std::vector<std::string>{std::string(c.action) + "|lhdn_tax for client #" + std::to_string(client_) +
                                       " (" + c.status + ")|" + client_column + "|" +
                                       std::to_string(practice_.admin) + "|NULL"});
  }
  // All three inserts stored the same canonical payload text, so DISTINCT leaves exactly one row.
  auto conn = raw_db();
  EXPECT_EQ(sql_texts(conn, "SELECT DISTINCT payload FROM filings"), std::vector<std::string>{R"({"a":2,"b":1})"});
}

TEST_F(Filings, UpdateKeepsTheFirstSubmissionAndStampsEachConfirmation) {
  const auto id = new_filing(client_, "ssm_annual_return", "submitted").at("id").get<std::int64_t>();
  const std::string where = " WHERE id = " + std::to_string(id);
  auto update = [&](const char* status) {
    return save({{"id", id}, {"clientId", client_}, {"filingType", "ssm_annual_return"}, {"status", status},
                 {"payload", json::object()}});
  };
  // Stamps set back in time show which saves write them.
  sql("UPDATE filings SET submitted_at = '2001-01-01 00:00:00'" + where);
  // A second submission leaves the back-dated submission stamp in place.
  EXPECT_EQ(update("submitted").at("submittedAt"), "2001-01-01 00:00:00");
  // A draft save sets no confirmation stamp.
  EXPECT_TRUE(update("draft").at("confirmedAt").is_null());

  auto confirmed = update("confirmed");
  // Confirming does not touch the submission stamp.
  EXPECT_EQ(confirmed.at("submittedAt"), "2001-01-01 00:00:00");
  ASSERT_TRUE(confirmed.at("confirmedAt").is_string());
  sql("UPDATE filings SET confirmed_at = '2002-02-02 00:00:00'" + where);
  // Unlike submission, every confirmation rewrites confirmed_at, so the back-dated 2002 value is
  // replaced.
  EXPECT_NE(update("confirmed").at("confirmedAt"), "2002-02-02 00:00:00");

  sql("UPDATE filings SET confirmed_at = '2002-02-02 00:00:00'" + where);
  // Moving back to draft clears neither stamp: both back-dated values come back unchanged next to
  // the draft status.
  auto back_to_draft = update("draft");
  EXPECT_EQ(back_to_draft.at("status"), "draft");
  EXPECT_EQ(back_to_draft.at("submittedAt"), "2001-01-01 00:00:00");
  EXPECT_EQ(back_to_draft.at("confirmedAt"), "2002-02-02 00:00:00");

  // A filing first saved as a draft gets its submission time on its first submission.
  const auto draft = new_filing(client_, "epf_socso", "draft").at("id");
  EXPECT_TRUE(save({{"id", draft}, {"clientId", client_}, {"filingType", "epf_socso"}, {"status", "submitted"},
                    {"payload", json::object()}})
                  .at("submittedAt")
                  .is_string());
}

// The update request changes every field it can, and the assertions show which of them the stored
// row takes.
TEST_F(Filings, UpdateChangesOnlyPayloadStatusAndStamps) {
  const auto other_client = new_client(practice_.alpha, "Other Sdn Bhd");
  auto created = save({{"clientId", client_},
                       {"filingType", "lhdn_tax"},
                       {"status", "draft"},
                       {"payload", {{"year", 2025}}},
                       {"submittedBy", practice_.admin}});
  const auto id = created.at("id").get<std::int64_t>();
  // A string payload is not an object, so it is stored as an empty object, as the payload_text
  // cases show.
  auto updated = save({{"id", id},
                       {"clientId", other_client},
                       {"filingType", "epf_socso"},
                       {"status", "submitted"},
                       {"payload", "not an object"},
                       {"submittedBy", nullptr}});
  // Client, type, submitter and creation time all stay as first saved, despite the request naming
  // other values or null.
  EXPECT_EQ(updated.at("clientId"), client_);
  EXPECT_EQ(updated.at("filingType"), "lhdn_tax");
  EXPECT_EQ(updated.at("submittedBy"), practice_.admin);
  EXPECT_EQ(updated.at("createdAt"), created.at("createdAt"));
  EXPECT_EQ(updated.at("payload"), json::object());
  EXPECT_EQ(updated.at("status"), "submitted");
  // The audit row names the stored client and type; the request's submitter is its user.
  EXPECT_EQ(audit_rows("action = 'filing_submit'"),
            std::vector<std::string>{"filing_submit|lhdn_tax for client #" + std::to_string(client_) +
                                     " (submitted)|" + std::to_string(client_) + "|NULL|NULL"});
}

TEST_F(Filings, SaveRefusalsWriteNothing) {
  auto refused = [&](json req) { return try_call("sec_save_filing", {{"req", std::move(req)}}); };
  json base = {{"clientId", client_}, {"filingType", "lhdn_tax"}, {"status", "draft"}, {"payload", json::object()}};
  struct Case {
    const char* key;
    const char* value;
    const char* text;
  };
  // Type and status must match exactly, with no trimming and no case folding.
  const Case cases[] = {
      {"filingType", "SSM_ANNUAL_RETURN", "unsupported filing type 'SSM_ANNUAL_RETURN'"},
      {"filingType", " lhdn_tax", "unsupported filing type ' lhdn_tax'"},
      {"filingType", "", "unsupported filing type ''"},
      {"status", "Submitted", "unsupported filing status 'Submitted'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    json req = base;
    req[c.key] = c.value;
    EXPECT_EQ(refused(req), err(c.text));
  }
  json both = base;
  both["filingType"] = "vat";
  both["status"] = "filed";
  // When both are invalid, only the type is reported, so the type is checked first.
  EXPECT_EQ(refused(both), err("unsupported filing type 'vat'"));

  json missing_filing = base;
  missing_filing["id"] = 987654;
  // An update of an unknown id fails with the raw message from the row lookup rather than a text
  // of its own.
  EXPECT_EQ(refused(missing_filing), err("sqlite error: Query returned no rows"));
  json missing_client = base;
  missing_client["clientId"] = 987654;
  // An unknown client is refused only by the foreign key on the filings table.
  EXPECT_EQ(refused(missing_client), err("sqlite error: FOREIGN KEY constraint failed"));

  auto conn = raw_db();
  // None of the refusals above left a filing or an audit row behind.
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM filings"), 0);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action LIKE 'filing_%'"), 0);
}

TEST_F(Filings, ConfirmFromAnyStatusStampingEachTime) {
  const auto id = new_filing(client_, "epf_socso", "draft").at("id").get<std::int64_t>();
  auto confirmed = ok_call("sec_confirm_filing", {{"filingId", id}, {"secretaryId", practice_.admin}});
  EXPECT_EQ(confirmed.at("status"), "confirmed");
  // Confirming a draft does not fill in a submission time.
  EXPECT_TRUE(confirmed.at("submittedAt").is_null());
  ASSERT_TRUE(confirmed.at("confirmedAt").is_string());

  sql("UPDATE filings SET confirmed_at = '2002-02-02 00:00:00' WHERE id = " + std::to_string(id));
  // A second confirmation with a null secretaryId still succeeds and rewrites the confirmation
  // stamp.
  EXPECT_NE(ok_call("sec_confirm_filing", {{"filingId", id}, {"secretaryId", nullptr}}).at("confirmedAt"),
            "2002-02-02 00:00:00");

  const std::string detail = "filing_confirm|epf_socso for client #" + std::to_string(client_) + " (confirmed)|" +
                             std::to_string(client_) + "|";
  // One audit row per confirmation; the user column is the call's secretaryId, NULL for the second
  // call.
  EXPECT_EQ(audit_rows("action = 'filing_confirm'"),
            (std::vector<std::string>{detail + std::to_string(practice_.admin) + "|NULL", detail + "NULL|NULL"}));

  EXPECT_EQ(try_call("sec_confirm_filing", {{"filingId", 987654}}), err("filing #987654 does not exist"));
  // The failed confirmation of a missing filing added no audit row.
  EXPECT_EQ(audit_rows("action = 'filing_confirm'").size(), 2u);
}

TEST_F(Filings, ListsNewestFirstForOneClientOrAll) {
  const auto other = new_client(practice_.beta, "Beta Client");
  std::vector<std::int64_t> ids;
  for (auto client : {client_, other, client_}) ids.push_back(new_filing(client, "lhdn_tax", "draft").at("id").get<std::int64_t>());
  auto ids_of = [](const json& filings) {
    std::vector<std::int64_t> out;
    for (const auto& f : filings) out.push_back(f.at("id"));
    return out;
  };
  // With a null clientId, filings of every client are listed, including the one in the other
  // practice.
  EXPECT_EQ(ids_of(ok_call("sec_list_filings", {{"clientId", nullptr}})),
            (std::vector<std::int64_t>{ids[2], ids[1], ids[0]}));
  EXPECT_EQ(ids_of(ok_call("sec_list_filings", {{"clientId", client_}})), (std::vector<std::int64_t>{ids[2], ids[0]}));
  // An unknown client yields an empty array, not an error.
  EXPECT_EQ(ok_call("sec_list_filings", {{"clientId", 987654}}), json::array());
}

TEST_F(Filings, AStoredPayloadThatIsNotJsonFailsTheRead) {
  const auto id = new_filing(client_, "lhdn_tax", "draft").at("id").get<std::int64_t>();
  sql("UPDATE filings SET payload = '{not json' WHERE id = " + std::to_string(id));
  // One corrupt payload fails the whole listing; the row is not skipped. The error names column
  // index 4.
  EXPECT_EQ(try_call("sec_list_filings", json::object()),
            err("sqlite error: Invalid column type Text at index: 4, name: json"));
}

TEST_F(Filings, AFailedAuditWriteStillAnswersTheSavedFiling) {
  // The trigger aborts every audit insert, so this test sees what happens when the audit write
  // fails.
  sql("CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_trails BEGIN SELECT RAISE(ABORT, 'audit refused'); END");
  auto saved = new_filing(client_, "lhdn_tax", "submitted");
  EXPECT_EQ(saved.at("status"), "submitted");
  // Both the save and the confirmation still answer success, so a failed audit write is not passed
  // back to the caller.
  EXPECT_EQ(ok_call("sec_confirm_filing", {{"filingId", saved.at("id")}}).at("status"), "confirmed");
  auto conn = raw_db();
  // The trigger stopped every filing audit row, confirming that both writes were attempted and
  // refused.
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action LIKE 'filing_%'"), 0);
}

}  // namespace
}  // namespace orv::secretary
