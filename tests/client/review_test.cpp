// The AI review of a client's engagement against an HTTPS stand-in for the
// AI services on loopback.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/client_fixture.h"
#include "integrations/ai_stand_in.h"
#include "support/stored_settings.h"

namespace orv::test {
namespace {

using nlohmann::json;

// Every AI connector is sent to ai_ over HTTPS on loopback. The fixture also counts validation
// audit rows.
class ClientReview : public ClientPortalTest {
 protected:
  // Points the connectors of all three services, with their keys, at the stand-in.
  void SetUp() override {
    // SetUp stops the test early if ai_ has no listening socket.
    ASSERT_TRUE(ai_.listening());
    for (const char* service : {"groq", "hf", "stability"}) {
      // A test.api_base_url.<service> setting replaces each service's base URL with ai_'s.
      store_setting(std::string("test.api_base_url.") + service, ai_.url(""));
    }
    // The CA file lets the connectors verify ai_'s certificate.
    store_setting("test.ca_file", ai_.certificate().cert.string());
    store_setting("groq.key", "gsk_test-Key.123");
    store_setting("hf.token", "hf_testToken456");
    store_setting("stability.key", "sk-stability-789");
  }

  std::int64_t count_validations() {
    return count("SELECT COUNT(*) FROM audit_trails WHERE action = 'client_validate'");
  }

  TempDir peer_dir_;
  // ai_ is declared after peer_dir_, so the directory already exists when ai_ is built with its
  // path.
  AiStandIn ai_{peer_dir_.path()};
};

TEST_F(ClientReview, EachProviderGetsThePromptAndItsReplyIsAnswered) {
  const auto client = new_client(practice_.gamma, "Lim Trading", {{"entityType", "Sdn Bhd"}});
  ok_call("cli_link_client", {{"clientId", client}, {"userId", practice_.client}});
  sign_in_as(dispatcher_, "client");

  // The queued reply is a chat-completion body. The validation answers only the first choice's
  // message content.
  ai_.answer_with({200, R"({"choices":[{"message":{"content":"CRITICAL ISSUES: none\nCOMPLIANT DATA:\n- ok"}}]})"});
  EXPECT_EQ(try_call("cli_validate", {{"clientId", client}, {"provider", "groq"}}),
            ok(R"("CRITICAL ISSUES: none\nCOMPLIANT DATA:\n- ok")"));
  ai_.answer_with({200, R"([{"generated_text":"Looks fine"}])"});
  EXPECT_EQ(try_call("cli_validate", {{"clientId", client}, {"provider", "hf"}}), ok(R"("Looks fine")"));

  // Both requests reached ai_ in call order: first the chat path with its model, then the hf model
  // path.
  const auto got = ai_.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].path, "/openai/v1/chat/completions");
  const auto chat = json::parse(got[0].body);
  EXPECT_EQ(chat.at("model"), "llama-3.1-8b-instant");
  const auto prompt = chat.at("messages").at(0).at("content").get<std::string>();
  // A client with no FYE shows an em dash, and one with no documents shows none.
  EXPECT_TRUE(prompt.starts_with("You are a compliance assistant for a Malaysian audit firm.\nClient: Lim Trading\n"
                                 "Entity: Sdn Bhd\nFYE: \u2014\n\nDocuments on file:\nnone\n"))
      << prompt;
  EXPECT_EQ(got[1].path, "/models/gpt2");
  // hf is sent the very prompt that groq got, as its inputs field.
  EXPECT_EQ(json::parse(got[1].body).at("inputs"), prompt);

  // Each successful validation adds one row naming its provider, after the link row.
  EXPECT_EQ(audit_of(client), (std::vector<std::string>{
                                  "client_link|client #" + std::to_string(client) + " linked to user #" +
                                      std::to_string(practice_.client),
                                  "client_validate|groq AI validation of client engagement",
                                  "client_validate|hf AI validation of client engagement",
                              }));
}

// Bad provider names and an unknown client are refused before anything is sent. An HTTP error, an
// empty token and a caller outside the firm are also refused, and no failure writes a validation
// audit row.
TEST_F(ClientReview, FailuresAnswerTheirOwnTextAndAuditNothing) {
  const auto client = new_client(practice_.alpha, "Lim Trading");
  struct Case {
    std::int64_t client;
    const char* provider;
    std::string error;
  };
  // Provider names must match exactly, so a different case, a trailing space or an empty name are
  // all refused.
  const Case cases[] = {
      {client, "Groq", "unsupported validation provider 'Groq'"},
      {client, "groq ", "unsupported validation provider 'groq '"},
      {client, "", "unsupported validation provider ''"},
      // The client is looked up before the provider.
      {987654, "nobody", "engagement error: sqlite error: Query returned no rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    EXPECT_EQ(try_call("cli_validate", {{"clientId", c.client}, {"provider", c.provider}}), err(c.error));
  }
  EXPECT_TRUE(ai_.received().empty()) << "nothing is sent";

  ai_.answer_with({503, "busy"});
  // ai_ now answers 503, which becomes an error carrying the status code.
  EXPECT_EQ(try_call("cli_validate", {{"clientId", client}, {"provider", "groq"}}), err("API returned HTTP 503"));
  // An empty token counts as a missing setting.
  store_setting("hf.token", "");
  EXPECT_EQ(try_call("cli_validate", {{"clientId", client}, {"provider", "hf"}}),
            err("missing configuration: 'hf.token' (set it in Admin \u2192 Integrations)"));
  EXPECT_EQ(count_validations(), 0);

  sign_in_as(dispatcher_, "auditor");  // firm Beta
  EXPECT_EQ(try_call("cli_validate", {{"clientId", client}, {"provider", "groq"}}),
            err("client #" + std::to_string(client) + " is outside your firms"));
  // The single request is the groq call that got the 503. The hf and auditor calls never reached
  // ai_.
  EXPECT_EQ(ai_.received().size(), 1u);
}

}  // namespace
}  // namespace orv::test
