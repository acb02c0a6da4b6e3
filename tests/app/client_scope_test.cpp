// Clients in scope: which clients each caller may name and see. An admin
// reaches every client, other staff the clients of their firms (home firm and
// firm roles), a client user only its own company: the client linked to it,
// else the one of its firm named like it.
#include <cstdint>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/registry.h"
#include "db/sqlite.h"
#include "modules/auth/auth_db.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using nlohmann::json;
using test::err;

class ClientScope : public testing::Test {
 public:
  ClientScope() {
    in_alpha = new_client(practice.alpha, "Alpha Client");
    in_beta = new_client(practice.beta, "Beta Client");
    // Named like the client user ("The client"), in its home firm Gamma.
    own = new_client(practice.gamma, "The client");
    other_in_gamma = new_client(practice.gamma, "Gamma Other");
  }

  std::int64_t new_client(std::int64_t firm, const std::string& name) { return test::make_client(dispatcher, firm, name); }

  Answer update(std::int64_t client) {
    return test::call(dispatcher, "eng_update_client", json{{"clientId", client}, {"email", "x@y.example"}}.dump());
  }

  std::set<std::int64_t> listed(const json& body = json::object()) {
    auto answer = test::call(dispatcher, "eng_list_clients", body.dump());
    EXPECT_TRUE(answer.ok) << answer.json;
    std::set<std::int64_t> ids;
    if (answer.ok) {
      for (const auto& c : json::parse(answer.json)) ids.insert(c.at("id").get<std::int64_t>());
    }
    return ids;
  }

  void sql(const std::string& statement) {
    auto conn = db::Connection::open(auth::auth_db_path().string());
    ASSERT_TRUE(conn);
    test::sql_exec(*conn, statement);
  }

  test::DataSandbox sandbox;
  Dispatcher dispatcher{Services{}};
  test::Practice practice = test::make_practice(dispatcher);
  std::int64_t in_alpha = 0, in_beta = 0, own = 0, other_in_gamma = 0;
};

std::string outside(std::int64_t id) { return "client #" + std::to_string(id) + " is outside your firms"; }
std::string not_yours(std::int64_t id) { return "client #" + std::to_string(id) + " is not your company"; }

TEST_F(ClientScope, StaffNameOnlyClientsOfTheirFirms) {
  struct Case {
    const char* role;
    std::vector<std::int64_t ClientScope::*> reached;
    bool reaches(std::int64_t ClientScope::*m) const { return std::ranges::find(reached, m) != reached.end(); }
  };
  const Case cases[] = {
      {"admin", {&ClientScope::in_alpha, &ClientScope::in_beta, &ClientScope::own, &ClientScope::other_in_gamma}},
      // Home firm Alpha and the auditor firm role on Beta.
      {"accountant", {&ClientScope::in_alpha, &ClientScope::in_beta}},
      {"auditor", {&ClientScope::in_beta}},
      {"secretary", {&ClientScope::in_alpha}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    test::sign_in_as(dispatcher, c.role);
    std::set<std::int64_t> expected;
    for (auto member : {&ClientScope::in_alpha, &ClientScope::in_beta, &ClientScope::own,
                        &ClientScope::other_in_gamma}) {
      const auto id = this->*member;
      if (c.reaches(member)) {
        EXPECT_TRUE(update(id).ok) << id;
        expected.insert(id);
      } else {
        EXPECT_EQ(update(id), err(outside(id)));
      }
    }
    // The listing keeps the same clients, also under a firm filter.
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(listed({{"firmId", practice.gamma}}).empty(), !c.reaches(&ClientScope::own));
  }
}

TEST_F(ClientScope, AClientUserReachesOnlyItsOwnCompany) {
  test::sign_in_as(dispatcher, "client");
  EXPECT_TRUE(update(own).ok);
  EXPECT_EQ(update(other_in_gamma), err(not_yours(other_in_gamma)));
  EXPECT_EQ(update(in_alpha), err(not_yours(in_alpha)));
  // Listings are for staff only.
  EXPECT_EQ(test::call(dispatcher, "eng_list_clients", "{}"), err("the client role may not use eng_list_clients"));
  EXPECT_EQ(test::call(dispatcher, "eng_create_client",
                       json{{"req", {{"firmId", practice.gamma}, {"name", "Mine"}}}}.dump()),
            err("the client role may not use eng_create_client"));
}

TEST_F(ClientScope, ALinkedClientComesBeforeTheOneNamedLikeTheUser) {
  sql("UPDATE clients SET linked_user_id = " + std::to_string(practice.client) + " WHERE id IN (" +
      std::to_string(in_beta) + ", " + std::to_string(in_alpha) + ")");
  test::sign_in_as(dispatcher, "client");
  const auto lower = std::min(in_alpha, in_beta), higher = std::max(in_alpha, in_beta);
  EXPECT_TRUE(update(lower).ok);
  EXPECT_EQ(update(higher), err(not_yours(higher)));
  EXPECT_EQ(update(own), err(not_yours(own)));
}

TEST_F(ClientScope, AClientUserWithoutACompanyReachesNone) {
  // The display name must match exactly: a trailing space is another name.
  sql("UPDATE clients SET name = 'The client ' WHERE id = " + std::to_string(own));
  test::sign_in_as(dispatcher, "client");
  EXPECT_EQ(update(own), err(not_yours(own)));
  sql("UPDATE users SET firm_id = NULL WHERE role = 'client'");
  EXPECT_EQ(update(other_in_gamma), err(not_yours(other_in_gamma)));
}

TEST_F(ClientScope, AnIdThatNamesNoClientIsLeftToTheOperation) {
  for (const char* role : {"secretary", "client"}) {
    SCOPED_TRACE(role);
    test::sign_in_as(dispatcher, role);
    EXPECT_EQ(update(987654), err("sqlite error: Query returned no rows"));
  }
  dispatcher.sign_out();
  EXPECT_EQ(update(own), err("sign in first"));
}

TEST_F(ClientScope, StaffCreateClientsOnlyInTheirFirms) {
  test::sign_in_as(dispatcher, "auditor");
  EXPECT_EQ(test::call(dispatcher, "eng_create_client",
                       json{{"req", {{"firmId", practice.alpha}, {"name", "New"}}}}.dump()),
            err("firm #" + std::to_string(practice.alpha) + " is not one of your firms"));
  EXPECT_TRUE(test::call(dispatcher, "eng_create_client",
                         json{{"req", {{"firmId", practice.beta}, {"name", "New"}}}}.dump())
                  .ok);
}

// A registry line whose marks do not fit its rule stops the program when the
// command set is built, not when a caller slips past it.
TEST(ClientScopeRegistration, MarksThatDoNotFitTheRuleStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto noop = [](std::int64_t) {};
  EXPECT_DEATH(sync("a", access::staff_in_scope_or_own_client, noop, arg<std::int64_t>("clientId")),
               "no argument names their client");
  EXPECT_DEATH(sync("b", access::staff, noop, arg<std::int64_t>("clientId").in_scope()),
               "does not check clients");
  EXPECT_DEATH(sync("c", access::staff_in_scope, noop, arg<std::int64_t>("id").in_scope(MarkKind::OwnUserUnlessAdmin)),
               "not a mark that names a client");
}

}  // namespace
}  // namespace orv::app
