// The secretary's two outside services on one filing, through the dispatcher:
// the confirmation mail to the client (a real STARTTLS server on loopback)
// and the AI check (an HTTPS stand-in for the AI services on loopback).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagements/engagement_fixture.h"
#include "integrations/ai_stand_in.h"
#include "modules/integrations/ai_connectors.h"
#include "modules/integrations/mail.h"
#include "modules/auth/settings.h"
#include "support/mail_peer.h"
#include "support/sql_peek.h"

namespace orv::secretary {
namespace {

using nlohmann::json;
using test::err;
using test::ok;
using test::sql_int;
using test::sql_texts;

constexpr const char* kSender = "secretary@trialaudit.com.my";
// The mail peer is built with this same sender and password, so its login check matches what SetUp
// stores.
constexpr const char* kPassword = "abcd efgh ijkl mnop";

class FilingServices : public test::EngagementTest {
 protected:
  // Creates a client under practice alpha through the dispatcher; passing nullptr sends a JSON
  // null email, giving a client with no address.
  std::int64_t client(const json& email, const char* name = "Acme Sdn Bhd") {
    return ok_call("eng_create_client",
                   {{"req", {{"firmId", practice_.alpha}, {"name", name}, {"email", email}}}})
        .at("id")
        .get<std::int64_t>();
  }
  // Saves an lhdn_tax filing with the given status through the dispatcher and returns its id.
  std::int64_t filing(std::int64_t client_id, const char* status, const json& payload = json::object()) {
    return ok_call("sec_save_filing",
                   {{"req", {{"clientId", client_id}, {"filingType", "lhdn_tax"}, {"status", status},
                             {"payload", payload}}}})
        .at("id")
        .get<std::int64_t>();
  }
  void store(std::string_view key, const std::string& value) {
    auto stored = auth::set_setting(key, value);
    ASSERT_TRUE(stored) << stored.error().display();
  }
  // Runs a query directly on the database, to see the rows the calls wrote.
  std::int64_t count(const std::string& query) {
    auto conn = raw_db();
    return sql_int(conn, query);
  }
  std::vector<std::string> texts(const std::string& query) {
    auto conn = raw_db();
    return sql_texts(conn, query);
  }
};

class FilingMail : public FilingServices {
 protected:
  void SetUp() override {
    // Routes the mail settings to the local server before the account settings are stored.
    mail_.point_mail_here();
    store(integrations::kSmtpEmailKey, kSender);
    store(integrations::kSmtpAppPasswordKey, kPassword);
  }
  // peer_dir_ is declared before mail_ so the folder exists when mail_ is built.
  test::TempDir peer_dir_;
  test::MailPeer mail_{peer_dir_.path(), kSender, kPassword};
};

TEST_F(FilingMail, ConfirmationArrivesWithItsSubjectAndBodyAndIsLoggedAndAudited) {
  const auto acme = client("accounts@acme.com.my");
  const auto submitted = filing(acme, "submitted");
  // The submission time is read back from the listing so the expected body can quote it exactly.
  const auto submitted_at = ok_call("sec_list_filings", {{"clientId", acme}})[0].at("submittedAt").get<std::string>();

  EXPECT_EQ(try_call("sec_notify_client", {{"filingId", submitted}}),
            ok(R"("Confirmation emailed to accounts@acme.com.my")"));
  // Confirmed without ever being submitted: no submission time to give.
  const auto confirmed = filing(acme, "confirmed");
  EXPECT_TRUE(try_call("sec_notify_client", {{"filingId", confirmed}}).ok);

  const auto mails = mail_.inbox();
  ASSERT_EQ(mails.size(), 2u);
  // The first mail went through STARTTLS.
  EXPECT_TRUE(mails[0]["tls"].get<bool>());
  EXPECT_EQ(mails[0]["rcpt_tos"], json::array({"accounts@acme.com.my"}));
  EXPECT_EQ(mails[0]["headers"]["Subject"], "Orvelline \u2013 filing confirmation (lhdn_tax)");
  EXPECT_EQ(mails[0]["body"], "Dear Acme Sdn Bhd,\n\nYour lhdn_tax (submitted) has been filed.\nSubmission time: " +
                                  submitted_at + "\n\nRegards,\nOrvelline Secretary\n");
  EXPECT_EQ(mails[1]["body"],
            "Dear Acme Sdn Bhd,\n\nYour lhdn_tax (confirmed) has been filed.\nSubmission time: \u2014\n\n"
            "Regards,\nOrvelline Secretary\n");

  const std::string id = std::to_string(acme);
  // Both sends are logged with client id, type, recipient, subject and status 'sent'; detail is
  // NULL, shown as '-'.
  EXPECT_EQ(texts("SELECT client_id || '|' || email_type || '|' || recipient || '|' || subject || '|' || status || '|' "
                  "|| COALESCE(detail, '-') FROM email_logs ORDER BY id"),
            std::vector<std::string>(2, id + "|filing_confirmation|accounts@acme.com.my|Orvelline \u2013 filing "
                                             "confirmation (lhdn_tax)|sent|-"));
  // One audit row per send, naming the client twice; user_id is NULL in both.
  EXPECT_EQ(texts("SELECT client_id || '|' || detail || '|' || COALESCE(user_id, '-') FROM audit_trails "
                  "WHERE action = 'filing_notify'"),
            std::vector<std::string>(2, id + "|confirmation emailed for lhdn_tax client #" + id + "|-"));
}

TEST_F(FilingMail, RefusalsSendAndWriteNothing) {
  const auto acme = client("accounts@acme.com.my");
  const auto no_address = client(nullptr, "Quiet Sdn Bhd");
  const auto blank_address = client("accounts@blank.my", "Blank Sdn Bhd");
  {
    auto conn = raw_db();
    // The address is blanked in SQL after creation, giving an empty string rather than NULL; both
    // must give the same refusal.
    test::sql_exec(conn, "UPDATE clients SET email = '' WHERE id = " + std::to_string(blank_address));
  }
  const auto draft = filing(acme, "draft");
  struct Case {
    std::int64_t filing_id;
    std::string text;
  };
  // A draft, a NULL or empty address, and an unknown filing id are each refused with exactly this
  // text.
  const Case cases[] = {
      {draft, "filing #" + std::to_string(draft) + " is still a draft"},
      {filing(no_address, "submitted"), "auth error: this client has no email address set"},
      {filing(blank_address, "submitted"), "auth error: this client has no email address set"},
      {987654, "sqlite error: Query returned no rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(try_call("sec_notify_client", {{"filingId", c.filing_id}}), err(c.text));
  }
  // No mail account set: nothing is logged, since nothing was sent.
  store(integrations::kSmtpEmailKey, "");
  const auto answer = try_call("sec_notify_client", {{"filingId", filing(acme, "submitted")}});
  EXPECT_FALSE(answer.ok);
  // Only the start is checked: the missing-key text gains an "auth error: " prefix here.
  EXPECT_TRUE(answer.json.starts_with(R"("auth error: missing configuration: 'smtp.email')")) << answer.json;

  // None of the refusals sent mail or wrote a log or audit row.
  EXPECT_TRUE(mail_.inbox().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM email_logs"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'filing_notify'"), 0);
}

class FilingCheck : public FilingServices {
 protected:
  // Only groq and hf are configured, since validation uses only these two.
  void SetUp() override {
    ASSERT_TRUE(service_.listening());
    for (const char* name : {"groq", "hf"}) {
      store(std::string("test.api_base_url.") + name, service_.url(""));
    }
    store("test.ca_file", service_.certificate().cert.string());
    store(integrations::kGroqKeySetting, "gsk_test-Key.123");
    store(integrations::kHfTokenSetting, "hf_testToken456");
  }
  // Parses the body of the request recorded at this position; at() throws if fewer were recorded.
  json request_body(std::size_t at) { return json::parse(service_.received().at(at).body); }

  test::TempDir peer_dir_;
  test::AiStandIn service_{peer_dir_.path()};
};

TEST_F(FilingCheck, EachProviderIsAskedWithThePromptAndItsReplyPassedOn) {
  const auto acme = client(nullptr);
  const auto id = filing(acme, "submitted", {{"year", 2025}, {"companyName", "Acme"}});
  // The payload is printed as indented JSON with keys in sorted order, so "companyName" comes
  // before "year" although "year" was given first.
  const std::string prompt =
      "Validate this Malaysian statutory filing for Acme Sdn Bhd.\nFiling: lhdn_tax\nStatus: submitted\nFields:\n"
      "{\n  \"companyName\": \"Acme\",\n  \"year\": 2025\n}\nReply with: PASS or a short list of missing/incorrect "
      "fields.";

  service_.answer_with({200, R"({"choices":[{"message":{"content":"PASS"}}]})"});
  EXPECT_EQ(try_call("sec_validate_filing", {{"filingId", id}, {"provider", "groq"}}), ok(R"("PASS")"));
  service_.answer_with({200, R"([{"generated_text":"Missing: registration number"}])"});
  EXPECT_EQ(try_call("sec_validate_filing", {{"filingId", id}, {"provider", "hf"}}),
            ok(R"("Missing: registration number")"));

  const auto got = service_.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].path, "/openai/v1/chat/completions");
  // Groq is always asked with model llama-3.1-8b-instant, and hf with model gpt2, whatever the
  // filing.
  EXPECT_EQ(request_body(0).at("model"), "llama-3.1-8b-instant");
  EXPECT_EQ(request_body(0).at("messages")[0].at("content"), prompt);
  EXPECT_EQ(got[1].path, "/models/gpt2");
  EXPECT_EQ(request_body(1).at("inputs"), prompt);
  const std::string f = std::to_string(id);
  // Each audit detail names the provider and the filing; client_id and user_id are both NULL.
  EXPECT_EQ(texts("SELECT detail || '|' || COALESCE(client_id, '-') || '|' || COALESCE(user_id, '-') FROM audit_trails "
                  "WHERE action = 'filing_validate' ORDER BY id"),
            (std::vector<std::string>{"groq validation for filing #" + f + "|-|-",
                                      "hf validation for filing #" + f + "|-|-"}));
}

TEST_F(FilingCheck, FailuresAskNothingOrKeepNoAuditRow) {
  const auto id = filing(client(nullptr), "draft");
  struct Case {
    std::int64_t filing_id;
    const char* provider;
    std::string text;
  };
  const Case cases[] = {
      // The filing is read before the provider is looked at.
      {987654, "nobody", "sqlite error: Query returned no rows"},
      {id, "Groq", "unsupported validation provider 'Groq'"},
      {id, "", "unsupported validation provider ''"},
      {id, " hf", "unsupported validation provider ' hf'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    EXPECT_EQ(try_call("sec_validate_filing", {{"filingId", c.filing_id}, {"provider", c.provider}}), err(c.text));
  }
  // None of these failures reached the service.
  EXPECT_TRUE(service_.received().empty());

  // A failing service is answered in its own words, without the secretary's prefix.
  service_.answer_with({503, "busy"});
  EXPECT_EQ(try_call("sec_validate_filing", {{"filingId", id}, {"provider", "hf"}}),
            err("API returned HTTP 503"));
  // With the groq key emptied, the missing-configuration text also comes back without the
  // secretary's prefix.
  store(integrations::kGroqKeySetting, "");
  const auto missing = try_call("sec_validate_filing", {{"filingId", id}, {"provider", "groq"}});
  EXPECT_TRUE(missing.json.starts_with(R"("missing configuration: 'groq.key')")) << missing.json;
  // Neither the failing service nor the missing key left an audit row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'filing_validate'"), 0);
}

}  // namespace
}  // namespace orv::secretary
