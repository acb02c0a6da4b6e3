// The portal through the real dispatcher: which client a user belongs to,
// the portal link, the dashboard, and who may see which of them.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/client_fixture.h"

namespace orv::test {
namespace {

using nlohmann::json;

class Portal : public ClientPortalTest {
 protected:
  // The id of the client the user's lookup answers, 0 for null.
  std::int64_t client_of(std::int64_t user) {
    // The lookup answers either null or a client object, and only the object's id is kept.
    auto found = ok_call("cli_client_for_user", {{"userId", user}});
    return found.is_null() ? 0 : found.at("id").get<std::int64_t>();
  }
  void link(std::int64_t client, std::int64_t user) { ok_call("cli_link_client", {{"clientId", client}, {"userId", user}}); }
  // A client-role account of the firm, made by the signed-in admin.
  std::int64_t new_client_user(const std::string& username, std::int64_t firm) {
    // The user is created by whoever is signed in, under a nested req object, with the client role
    // in the given firm.
    auto user = ok_call("auth_create_user", {{"req",
                                              {{"username", username},
                                               {"password", "pw-" + username + "-long"},
                                               {"displayName", username},
                                               {"role", "client"},
                                               {"firmId", firm}}}});
    // A non-object answer gives 0, so a failed creation shows up as a wrong id in the caller's
    // checks.
    return user.is_object() ? user.at("id").get<std::int64_t>() : 0;
  }
};

// Without a link, the lookup finds the client of the user's firm whose name equals the user's name
// exactly. A link always wins, and among linked clients the lowest id wins.
TEST_F(Portal, ClientForUserIsTheLinkedOneElseTheOneNamedLikeTheUser) {
  // The client user is "The client" of firm Gamma.
  const auto other = new_client(practice_.gamma, "Other Co");
  new_client(practice_.gamma, "the client");  // letter case differs
  new_client(practice_.alpha, "The client");  // another firm
  {
    auto conn = raw_db();  // a trailing space (the register trims names it is given)
    // Raw SQL is needed because new_client would trim the trailing space away.
    sql_exec(conn, "INSERT INTO clients (firm_id, name) VALUES (" + std::to_string(practice_.gamma) + ", 'The client ')");
  }
  EXPECT_EQ(client_of(practice_.client), 0) << "no other client of the firm is offered";

  const auto named = new_client(practice_.gamma, "The client");
  EXPECT_EQ(client_of(practice_.client), named);

  link(other, practice_.client);
  // Other Co is linked and wins even though The client now matches by name.
  EXPECT_EQ(client_of(practice_.client), other) << "the link comes before the name";
  // Second is created later, so its id is higher than Other Co's. It also belongs to firm Beta,
  // yet the default caller may still link it.
  const auto second = new_client(practice_.beta, "Second");
  link(second, practice_.client);
  EXPECT_EQ(client_of(practice_.client), other) << "of two linked clients, the lower id";

  // The admin has no firm, so there is no name to match within a firm, and the answer is null.
  EXPECT_EQ(client_of(practice_.admin), 0) << "a user without a firm";
  // An unknown user is an error, not a null answer.
  EXPECT_EQ(try_call("cli_client_for_user", {{"userId", 987654}}), err("user #987654 does not exist"));
}

// A client holds one linked user. Linking a second user moves the link, the first user's lookup
// drops to null, and each link writes its own audit row.
TEST_F(Portal, LinkReplacesTheEarlierUserAndIsAudited) {
  const auto client = new_client(practice_.alpha, "Lim Trading");
  auto linked = ok_call("cli_link_client", {{"clientId", client}, {"userId", practice_.client}});
  EXPECT_EQ(linked.at("id"), client);
  EXPECT_EQ(linked.at("name"), "Lim Trading");
  EXPECT_EQ(client_of(practice_.client), client);

  const auto second = new_client_user("second", practice_.gamma);
  link(client, second);
  EXPECT_EQ(client_of(second), client);
  EXPECT_EQ(client_of(practice_.client), 0);
  EXPECT_EQ(audit_of(client), (std::vector<std::string>{
                                  "client_link|client #" + std::to_string(client) + " linked to user #" +
                                      std::to_string(practice_.client),
                                  "client_link|client #" + std::to_string(client) + " linked to user #" +
                                      std::to_string(second),
                              }));

  // An id with no user behind it is refused as not being a client account, and the existing link
  // stays in place.
  EXPECT_EQ(try_call("cli_link_client", {{"clientId", client}, {"userId", 987654}}),
            err("user #987654 is not a client account"));
  EXPECT_EQ(client_of(second), client) << "a refused link changes nothing";
  // An unknown client fails at the engagement lookup, for the link and for the dashboard alike.
  EXPECT_EQ(try_call("cli_link_client", {{"clientId", 987654}, {"userId", practice_.client}}),
            err("engagement error: sqlite error: Query returned no rows"));
  EXPECT_EQ(try_call("cli_dashboard", {{"clientId", 987654}}),
            err("engagement error: sqlite error: Query returned no rows"));
}

// The test checks what a client user reaches, then staff, then a signed-out caller. The three
// lambdas build the exact refusal texts.
TEST_F(Portal, ClientUserReachesOnlyItsOwnCompany) {
  const auto own = new_client(practice_.gamma, "The client");
  const auto neighbour = new_client(practice_.gamma, "Neighbour");
  const auto alpha_client = new_client(practice_.alpha, "Alpha Client");
  const auto you = [](std::int64_t id) { return "user #" + std::to_string(id) + " is not your account"; };
  const auto not_yours = [](std::int64_t id) { return "client #" + std::to_string(id) + " is not your company"; };
  const auto outside = [](std::int64_t id) { return "client #" + std::to_string(id) + " is outside your firms"; };

  sign_in_as(dispatcher_, "client");
  // Own is found by its name, The client, which matches the client user, since nothing is linked
  // in this test.
  EXPECT_EQ(client_of(practice_.client), own);
  EXPECT_EQ(try_call("cli_client_for_user", {{"userId", practice_.accountant}}), err(you(practice_.accountant)));
  EXPECT_EQ(ok_call("cli_dashboard", {{"clientId", own}}).at("client").at("id"), own);
  EXPECT_EQ(try_call("cli_dashboard", {{"clientId", neighbour}}), err(not_yours(neighbour)));
  EXPECT_EQ(try_call("cli_link_client", {{"clientId", own}, {"userId", practice_.client}}),
            err("the client role may not use cli_link_client"));

  // Staff reach the clients of their firms only, the user lookup included.
  sign_in_as(dispatcher_, "accountant");
  EXPECT_EQ(ok_call("cli_dashboard", {{"clientId", alpha_client}}).at("client").at("id"), alpha_client);
  EXPECT_EQ(try_call("cli_dashboard", {{"clientId", own}}), err(outside(own)));
  EXPECT_EQ(try_call("cli_client_for_user", {{"userId", practice_.client}}), err(outside(own)));
  EXPECT_EQ(try_call("cli_link_client", {{"clientId", own}, {"userId", practice_.client}}), err(outside(own)));

  ok_call("auth_logout", json::object());
  // After logout every portal call is refused before any lookup.
  EXPECT_EQ(try_call("cli_client_for_user", {{"userId", practice_.client}}), err("sign in first"));
  EXPECT_EQ(try_call("cli_dashboard", {{"clientId", own}}), err("sign in first"));
}

// The portal opens a user's lowest linked client, so staff link only a client
// account of one of their firms (home firm or firm role); an admin any client
// account. Staff accounts are never linked.
TEST_F(Portal, OnlyAClientAccountOfTheCallersFirmsIsLinked) {
  const auto alpha_client = new_client(practice_.alpha, "Alpha Client");
  const auto beta_client = new_client(practice_.beta, "Beta Client");
  const auto alpha_user = new_client_user("alpha_portal", practice_.alpha);
  // practice_.client belongs to firm Gamma, outside every staff member's firms here.
  const auto gamma_user = practice_.client;  // firm Gamma: the third firm
  const auto not_of_your_firms = [](std::int64_t id) {
    return err("user #" + std::to_string(id) + " is not a client account of your firms");
  };
  const auto not_a_client = [](std::int64_t id) { return err("user #" + std::to_string(id) + " is not a client account"); };
  struct Case {
    const char* role;
    std::int64_t client;
    std::int64_t user;
    // An empty optional marks a case that must succeed.
    std::optional<app::Answer> refusal;  // none: linked
  };
  const std::vector<Case> cases = {
      {"accountant", alpha_client, gamma_user, not_of_your_firms(gamma_user)},
      {"accountant", alpha_client, practice_.auditor, not_of_your_firms(practice_.auditor)},
      {"accountant", alpha_client, 987654, not_of_your_firms(987654)},
      {"auditor", beta_client, alpha_user, not_of_your_firms(alpha_user)},
      {"secretary", alpha_client, gamma_user, not_of_your_firms(gamma_user)},
      {"admin", alpha_client, practice_.secretary, not_a_client(practice_.secretary)},
      // Alpha is the accountant's home firm and Beta its firm role's.
      {"accountant", beta_client, alpha_user, std::nullopt},
      {"secretary", alpha_client, alpha_user, std::nullopt},
      {"admin", beta_client, gamma_user, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " links user #" + std::to_string(c.user));
    sign_in_as(dispatcher_, c.role);
    // The trail length is taken before the call, so a refusal must leave it unchanged.
    const auto links_before = audit_of(c.client).size();
    const auto answer = try_call("cli_link_client", {{"clientId", c.client}, {"userId", c.user}});
    if (c.refusal) {
      EXPECT_EQ(answer, *c.refusal);
      EXPECT_EQ(audit_of(c.client).size(), links_before);
      // Beyond the trail, no client row may point at the refused user.
      EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE linked_user_id = " + std::to_string(c.user)), 0);
    } else {
      EXPECT_TRUE(answer.ok) << answer.json;
    }
  }
  sign_in_as(dispatcher_, "admin");
  // std::min yields alpha_client whichever of the two links still names alpha_user once the admin
  // relinks beta_client.
  EXPECT_EQ(client_of(alpha_user), std::min(alpha_client, beta_client));
  EXPECT_EQ(client_of(gamma_user), beta_client);
}

// The dashboard gathers a document, a sign-off, seeded deadlines and a submitted filing. It must
// return them under nine keys in a fixed order.
TEST_F(Portal, DashboardGathersTheWholeEngagement) {
  const auto client = new_client(practice_.alpha, "Lim Trading",
                                 {{"entityType", "Sdn Bhd"}, {"fye", "2025-07-31"}, {"email", "books@lim.example"}});
  {
    auto conn = raw_db();
    // The document is inserted with a fixed 2025 created_at, so it becomes the oldest timeline
    // event.
    sql_exec(conn, "INSERT INTO documents (client_id, file_name, file_kind, doc_type, created_at) VALUES (" +
                       std::to_string(client) + ", 'TB_2025.xlsx', 'excel', 'financial_statements', '2025-08-01 09:00:00')");
  }
  ok_call("eng_sign_off", {{"req", {{"clientId", client}, {"auditorUserId", practice_.admin}, {"note", "clean"}}}});
  ok_call("sec_seed_deadlines", {{"clientId", client}});
  ok_call("sec_save_filing", {{"req",
                               {{"clientId", client}, {"filingType", "epf_socso"}, {"status", "submitted"},
                                {"payload", json::object()}, {"submittedBy", practice_.admin}}}});

  const auto dashboard = ok_call("cli_dashboard", {{"clientId", client}});
  // nlohmann's object sorts its keys, so the order is checked on the text.
  const auto text = call(dispatcher_, "cli_dashboard", json{{"clientId", client}}.dump()).json;
  std::size_t at = 0;
  for (const char* key : {"\"client\":", "\"compliance\":", "\"intake\":", "\"documents\":", "\"signOffs\":",
                          "\"filings\":", "\"deadlines\":", "\"timeline\":", "\"emailLogs\":"}) {
    const auto found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " in order in " << text;
    // Each search starts where the last key was found, so a key that appears only earlier in the
    // text fails the test.
    at = found;
  }

  // FYE 2025-07-31 seen on 2026-01-15: the SSM return is due in 16 days, the
  // tax return later, EPF/SOCSO already submitted.
  EXPECT_EQ(dashboard.at("compliance"), json::parse(R"({"status":"ready","readyForFiling":true,"documents":1,
                                                        "signOffs":1,"overdue":0,"upcoming":1})"));
  // Deadlines are flattened to filingType=status and compared in the order the dashboard lists
  // them.
  std::vector<std::string> statuses;
  for (const auto& d : dashboard.at("deadlines")) {
    statuses.push_back(d.at("filingType").get<std::string>() + "=" + d.at("status").get<std::string>());
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"epf_socso=done", "ssm_annual_return=upcoming", "lhdn_tax=pending"}));
  EXPECT_EQ(dashboard.at("documents").size(), 1u);
  EXPECT_EQ(dashboard.at("signOffs").at(0).at("note"), "clean");
  EXPECT_EQ(dashboard.at("filings").at(0).at("filingType"), "epf_socso");
  EXPECT_EQ(dashboard.at("intake").at("clientId"), client);
  // The intake counts the one document on file as present.
  EXPECT_EQ(dashboard.at("intake").at("presentCount"), 1);
  EXPECT_EQ(dashboard.at("emailLogs"), json::array());

  std::vector<std::string> labels;
  for (const auto& item : dashboard.at("timeline")) labels.push_back(item.at("label").get<std::string>());
  for (const char* label : {"Document added: TB_2025.xlsx", "Auditor sign-off \u2014 clean",
                            "EPF/SOCSO filing submitted", "Filing deadlines seeded"}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  }
  // The timeline lists newest first, so the seeded 2025 document comes last.
  EXPECT_EQ(labels.back(), "Document added: TB_2025.xlsx") << "the oldest event, dated 2025";
}

// A client with no activity answers zero counts and empty arrays. Separately, the timeline keeps
// at most 300 audit rows.
TEST_F(Portal, EmptyDashboardAndTheTrailBound) {
  const auto client = new_client(practice_.gamma, "Quiet Co");
  const auto text = call(dispatcher_, "cli_dashboard", json{{"clientId", client}}.dump()).json;
  // A substring match pins the compliance object's exact text and key order inside the full
  // answer.
  EXPECT_NE(text.find(R"("compliance":{"status":"pending","readyForFiling":false,"documents":0,"signOffs":0,)"
                      R"("overdue":0,"upcoming":0})"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with(R"("documents":[],"signOffs":[],"filings":[],"deadlines":[],"timeline":[],)"
                             R"("emailLogs":[]})"))
      << text;

  // Of 301 audit rows the oldest falls off.
  {
    auto conn = raw_db();
    // The recursive CTE inserts step_1 to step_301 for this client, all with the same created_at.
    sql_exec(conn, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 301) "
                   "INSERT INTO audit_trails (client_id, action, detail, created_at) SELECT " +
                       std::to_string(client) + ", 'step_' || i, '', '2025-01-01 00:00:00' FROM n");
  }
  const auto timeline = ok_call("cli_dashboard", {{"clientId", client}}).at("timeline");
  // With equal times, the rows come back newest insert first. step_1, the first row inserted, is
  // the one beyond the bound of 300.
  ASSERT_EQ(timeline.size(), 300u);
  EXPECT_EQ(timeline.front().at("label"), "step_301");
  EXPECT_EQ(timeline.back().at("label"), "step_2");
}

}  // namespace
}  // namespace orv::test
