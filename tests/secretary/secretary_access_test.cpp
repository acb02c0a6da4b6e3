// Who reaches which client's filings, deadlines and governance entries: the
// writes only a secretary or an admin, and only for clients in scope (named
// directly, or through a filing or a governance entry); the listings keep
// the rows of the caller's firms, with or without a client filter.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engagements/engagement_fixture.h"
#include "support/sql_peek.h"

namespace orv::secretary {
namespace {

using nlohmann::json;
using test::err;
using test::sql_int;

std::string outside(std::int64_t id) { return "client #" + std::to_string(id) + " is outside your firms"; }

// The admin makes a client in Alpha (the secretary's firm) and one in Beta,
// each with a filing and a governance entry.
class SecretaryAccess : public test::EngagementTest {
 protected:
  SecretaryAccess() {
    for (auto* side : {&alpha_, &beta_}) {
      side->filing = ok_call("sec_save_filing", {{"req",
                                                  {{"clientId", side->client},
                                                   {"filingType", "lhdn_tax"},
                                                   {"status", "draft"},
                                                   {"payload", json::object()}}}})
                         .at("id")
                         .get<std::int64_t>();
      side->record = ok_call("sec_governance_add",
                             {{"req", {{"clientId", side->client}, {"recordType", "director"}, {"title", "D"}}}})
                         .at("id")
                         .get<std::int64_t>();
      auto conn = raw_db();
      test::sql_exec(conn, "INSERT INTO filing_deadlines (client_id, filing_type, due_date) VALUES (" +
                               std::to_string(side->client) + ", 'lhdn_tax', '2001-08-31')");
    }
  }

  std::set<std::int64_t> listed_clients(const char* command, const json& body) {
    std::set<std::int64_t> clients;
    auto answer = ok_call(command, body);
    // The deadline list comes as [rows, overdue, upcoming].
    if (std::string_view(command) == "sec_list_deadlines") answer = answer.at(0);
    for (const auto& row : answer) clients.insert(row.at("clientId").get<std::int64_t>());
    return clients;
  }

  struct Side {
    std::int64_t client = 0, filing = 0, record = 0;
  };
  Side alpha_{new_client(practice_.alpha, "Alpha Client")};
  Side beta_{new_client(practice_.beta, "Beta Client")};
};

TEST_F(SecretaryAccess, WritesReachOnlyTheSecretarysFirms) {
  test::sign_in_as(dispatcher_, "secretary");
  const auto self = practice_.secretary;
  struct Case {
    const char* command;
    json body;
  };
  const Case refused[] = {
      {"sec_save_filing",
       {{"req", {{"clientId", beta_.client}, {"filingType", "lhdn_tax"}, {"status", "draft"}, {"payload", {}}}}}},
      // An update names its filing; naming a client of one's own besides does not help.
      {"sec_save_filing",
       {{"req",
         {{"id", beta_.filing}, {"clientId", alpha_.client}, {"filingType", "lhdn_tax"}, {"status", "submitted"},
          {"payload", {}}, {"submittedBy", self}}}}},
      {"sec_confirm_filing", {{"filingId", beta_.filing}, {"secretaryId", self}}},
      {"sec_governance_add",
       {{"req", {{"clientId", beta_.client}, {"recordType", "director"}, {"title", "X"}, {"updatedBy", self}}}}},
      {"sec_governance_update", {{"recordId", beta_.record}, {"detail", "x"}, {"updatedBy", self}}},
      {"sec_seed_deadlines", {{"clientId", beta_.client}}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(try_call(c.command, c.body), err(outside(beta_.client)));
  }
  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM filings WHERE status <> 'draft'"), 0);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM governance_records WHERE detail IS NOT NULL"), 0);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM governance_records"), 2);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM filing_deadlines"), 2);

  // The same calls on the secretary's own client go through.
  ok_call("sec_confirm_filing", {{"filingId", alpha_.filing}, {"secretaryId", self}});
  ok_call("sec_governance_update", {{"recordId", alpha_.record}, {"detail", "x"}, {"updatedBy", self}});
  ok_call("sec_governance_add",
          {{"req", {{"clientId", alpha_.client}, {"recordType", "director"}, {"title", "X"}, {"updatedBy", self}}}});
  // Ids that name nothing are left to the operation.
  EXPECT_EQ(try_call("sec_confirm_filing", {{"filingId", 987654}}), err("filing #987654 does not exist"));
}

TEST_F(SecretaryAccess, ActingUserMustBeTheSignedInOne) {
  test::sign_in_as(dispatcher_, "secretary");
  const auto someone_else = practice_.admin;
  EXPECT_FALSE(try_call("sec_confirm_filing", {{"filingId", alpha_.filing}, {"secretaryId", someone_else}}).ok);
  EXPECT_FALSE(try_call("sec_governance_update",
                        {{"recordId", alpha_.record}, {"detail", "x"}, {"updatedBy", someone_else}})
                   .ok);
  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM filings WHERE status = 'confirmed'"), 0);
}

TEST_F(SecretaryAccess, ListingsKeepTheCallersFirmsOnly) {
  struct Case {
    const char* role;
    std::set<std::int64_t> reached;
  };
  const Case cases[] = {
      {"admin", {alpha_.client, beta_.client}},
      {"secretary", {alpha_.client}},
      {"accountant", {alpha_.client, beta_.client}},  // home firm Alpha, a firm role on Beta
      {"auditor", {beta_.client}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    test::sign_in_as(dispatcher_, c.role);
    for (const char* command : {"sec_list_filings", "sec_governance_list", "sec_list_deadlines"}) {
      SCOPED_TRACE(command);
      EXPECT_EQ(listed_clients(command, json::object()), c.reached);
      for (auto client : {alpha_.client, beta_.client}) {
        std::set<std::int64_t> expected;
        if (c.reached.contains(client)) expected.insert(client);
        EXPECT_EQ(listed_clients(command, {{"clientId", client}}), expected);
      }
    }
    // The counts cover the rows kept: each reached client has one overdue deadline.
    EXPECT_EQ(ok_call("sec_list_deadlines", json::object()).at(1), c.reached.size());
  }
}

}  // namespace
}  // namespace orv::secretary
