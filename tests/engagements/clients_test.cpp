// The client register through the dispatcher against a real auth.db: create,
// update the e-mail address, list, load, with their audit rows and texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagement_fixture.h"
#include "modules/engagements/clients.h"
#include "support/sql_peek.h"

namespace orv::engagements {
namespace {

using nlohmann::json;
using test::err;
using test::sql_int;
using test::sql_texts;

class ClientRegister : public test::EngagementTest {};

TEST_F(ClientRegister, CreateTrimsTheNameAndStoresBlankParticularsAsNull) {
  auto client = ok_call("eng_create_client", {{"req",
                                               {{"firmId", practice_.alpha},
                                                {"name", "  Acme Sdn Bhd \t"},
                                                {"registrationNo", " 1234567-A "},
                                                {"entityType", "   "},
                                                {"fye", "31/12/2024"},
                                                {"email", nullptr}}}});
  EXPECT_EQ(client.at("name"), "Acme Sdn Bhd");
  EXPECT_EQ(client.at("firmId"), practice_.alpha);
  EXPECT_EQ(client.at("registrationNo"), "1234567-A");
  EXPECT_TRUE(client.at("entityType").is_null());
  EXPECT_EQ(client.at("fye"), "31/12/2024");  // stored as typed
  EXPECT_TRUE(client.at("email").is_null());
  EXPECT_EQ(client.at("status"), "active");
  EXPECT_TRUE(client.at("releasedAt").is_null());
  EXPECT_EQ(client.at("createdAt").get<std::string>().size(), 19u);

  auto conn = raw_db();
  EXPECT_EQ(sql_texts(conn, "SELECT action || ' ' || detail || ' ' || quote(client_id) || quote(firm_id) || "
                            "quote(user_id) FROM audit_trails WHERE action = 'client_create'"),
            std::vector<std::string>{"client_create client 'Acme Sdn Bhd' NULLNULLNULL"});
}

TEST_F(ClientRegister, CreateRefusesABlankNameAnUnknownFirmAndADuplicateInOneFirm) {
  EXPECT_EQ(try_call("eng_create_client", {{"req", {{"firmId", practice_.alpha}, {"name", " \xC2\xA0 "}}}}),
            err("a client name is required"));
  EXPECT_EQ(try_call("eng_create_client", {{"req", {{"firmId", 987654}, {"name", "Acme"}}}}),
            err("firm #987654 does not exist"));

  new_client(practice_.alpha, "Acme");
  EXPECT_EQ(try_call("eng_create_client", {{"req", {{"firmId", practice_.alpha}, {"name", " Acme "}}}}),
            err("sqlite error: UNIQUE constraint failed: clients.firm_id, clients.name"));
  new_client(practice_.beta, "Acme");  // the same name in another firm is another client

  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM clients"), 2);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'client_create'"), 2);
}

TEST_F(ClientRegister, UpdateSetsAndClearsTheEmailAddress) {
  const auto id = new_client(practice_.alpha, "Acme");
  auto set = ok_call("eng_update_client", {{"clientId", id}, {"email", "  not an address  "}});
  EXPECT_EQ(set.at("email"), "not an address");  // trimmed, never checked for form
  EXPECT_EQ(set.at("name"), "Acme");

  for (const json& cleared : {json(nullptr), json("  ")}) {
    ok_call("eng_update_client", {{"clientId", id}, {"email", "a@b.example"}});
    EXPECT_TRUE(ok_call("eng_update_client", {{"clientId", id}, {"email", cleared}}).at("email").is_null());
  }
  // An absent key reads as none, too.
  EXPECT_TRUE(ok_call("eng_update_client", {{"clientId", id}}).at("email").is_null());

  auto conn = raw_db();
  EXPECT_EQ(sql_texts(conn, "SELECT DISTINCT detail || ' ' || client_id || quote(user_id) FROM audit_trails "
                            "WHERE action = 'client_update'"),
            std::vector<std::string>{"client #" + std::to_string(id) + " email updated " + std::to_string(id) +
                                     "NULL"});
}

TEST_F(ClientRegister, UpdateOfAMissingClientChangesNothing) {
  EXPECT_EQ(try_call("eng_update_client", {{"clientId", 987654}, {"email", "a@b.example"}}),
            err("sqlite error: Query returned no rows"));
  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'client_update'"), 0);
}

TEST_F(ClientRegister, ListsByNameInByteOrderWithOrWithoutAFirm) {
  for (const char* name : {"beta", "Beta", "alpha", "Alpha"}) new_client(practice_.alpha, name);
  new_client(practice_.beta, "Zed");
  auto names = [](const json& clients) {
    std::vector<std::string> out;
    for (const auto& c : clients) out.push_back(c.at("name"));
    return out;
  };
  EXPECT_EQ(names(ok_call("eng_list_clients", {{"firmId", practice_.alpha}})),
            (std::vector<std::string>{"Alpha", "Beta", "alpha", "beta"}));
  EXPECT_EQ(names(ok_call("eng_list_clients", {{"firmId", nullptr}})),
            (std::vector<std::string>{"Alpha", "Beta", "Zed", "alpha", "beta"}));
  EXPECT_EQ(ok_call("eng_list_clients", {{"firmId", 987654}}), json::array());
}

TEST_F(ClientRegister, LoadClientAnswersTheNoRowTextAndTheColumnTypeText) {
  EXPECT_EQ(load_client(987654).error().display(), "sqlite error: Query returned no rows");

  const auto id = new_client(practice_.alpha, "Acme");
  auto loaded = load_client(id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name, "Acme");

  // A value of the wrong type fails the read instead of reading as empty.
  auto conn = raw_db();
  test::sql_exec(conn, "UPDATE clients SET email = x'00ff' WHERE id = " + std::to_string(id));
  EXPECT_EQ(load_client(id).error().display(), "sqlite error: Invalid column type Blob at index: 6, name: email");
  EXPECT_EQ(try_call("eng_list_clients", {{"firmId", nullptr}}),
            err("sqlite error: Invalid column type Blob at index: 6, name: email"));
}

}  // namespace
}  // namespace orv::engagements
