// The governance register through the dispatcher against a real auth.db:
// record types, trimming of the title and the optional texts, updates of the
// detail, listing order, the audit rows and the error texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagements/engagement_fixture.h"
#include "support/sql_peek.h"

namespace orv::secretary {
namespace {

using nlohmann::json;
using test::err;
using test::sql_int;
using test::sql_texts;

class Governance : public test::EngagementTest {
 protected:
  // Wraps the request under "req", the key the add command reads its fields from.
  json add(json req) { return ok_call("sec_governance_add", {{"req", std::move(req)}}); }
  json add_director(std::int64_t client, const char* title) {
    return add({{"clientId", client}, {"recordType", "director"}, {"title", title}});
  }
  // Each row is detail|client|user|firm for one action, in insertion order; quote() renders SQL
  // NULL as the text NULL.
  std::vector<std::string> audit_rows(const char* action) {
    auto conn = raw_db();
    return sql_texts(conn, std::string("SELECT detail || '|' || quote(client_id) || '|' || quote(user_id) || '|' || "
                                       "quote(firm_id) FROM audit_trails WHERE action = '") +
                               action + "' ORDER BY id");
  }

  // Each test starts with this one client, created in the alpha firm when the fixture is built.
  std::int64_t client_ = new_client(practice_.alpha, "Acme Sdn Bhd");
};

TEST_F(Governance, AddTrimsTheTitleAndStoresBlankTextsAsNull) {
  auto record = add({{"clientId", client_},
                     {"recordType", "resolution"},
                     {"title", " \tBoard resolution 1/2025 \xC2\xA0"},
                     {"detail", "   "},
                     {"effectiveDate", "  next Monday "},
                     {"updatedBy", practice_.admin}});
  EXPECT_EQ(record.at("clientId"), client_);
  EXPECT_EQ(record.at("recordType"), "resolution");
  // Leading spaces and the tab are trimmed, and so are the trailing bytes \xC2\xA0.
  EXPECT_EQ(record.at("title"), "Board resolution 1/2025");
  // A detail made only of spaces is stored as NULL, not as an empty string.
  EXPECT_TRUE(record.at("detail").is_null());
  EXPECT_EQ(record.at("effectiveDate"), "next Monday");  // free text, never read as a date
  EXPECT_EQ(record.at("updatedBy"), practice_.admin);
  // On an add, both stamps are written with the same value.
  EXPECT_EQ(record.at("createdAt"), record.at("updatedAt"));

  auto plain = add({{"clientId", client_}, {"recordType", "register"}, {"title", "Register of members"},
                    {"detail", " kept at the office "}});
  EXPECT_EQ(plain.at("detail"), "kept at the office");
  // Optional texts left out of the request come back as null, and so does the absent updatedBy.
  EXPECT_TRUE(plain.at("effectiveDate").is_null());
  EXPECT_TRUE(plain.at("updatedBy").is_null());

  const std::string client = std::to_string(client_);
  // Governance add rows leave the client column NULL and name the client only in the detail; the
  // user column is the request's updatedBy.
  EXPECT_EQ(audit_rows("governance_add"),
            (std::vector<std::string>{"resolution 'Board resolution 1/2025' for client #" + client + "|NULL|" +
                                          std::to_string(practice_.admin) + "|NULL",
                                      "register 'Register of members' for client #" + client + "|NULL|NULL|NULL"}));
}

TEST_F(Governance, AddRefusalsWriteNothing) {
  struct Case {
    json req;
    std::string text;
  };
  // Record types must match exactly. The type is checked before the title, so " director" with a
  // blank title reports the type; share_allotment passes and then fails on the blank title; the
  // unknown client fails last, at the foreign key.
  const Case cases[] = {
      {{{"clientId", client_}, {"recordType", "Director"}, {"title", "A"}},
       "unsupported governance record type 'Director'"},
      {{{"clientId", client_}, {"recordType", "share-allotment"}, {"title", "A"}},
       "unsupported governance record type 'share-allotment'"},
      {{{"clientId", client_}, {"recordType", " director"}, {"title", " "}},
       "unsupported governance record type ' director'"},
      {{{"clientId", client_}, {"recordType", "share_allotment"}, {"title", " \t\n "}}, "a title is required"},
      {{{"clientId", 987654}, {"recordType", "director"}, {"title", "A"}},
       "sqlite error: FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(try_call("sec_governance_add", {{"req", c.req}}), err(c.text));
  }
  auto conn = raw_db();
  // No refused add left a record or a governance audit row.
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM governance_records"), 0);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action LIKE 'governance_%'"), 0);
}

TEST_F(Governance, UpdateReplacesOrClearsTheDetailAndMovesUpdatedAt) {
  auto added = add({{"clientId", client_}, {"recordType", "director"}, {"title", "Tan Ah Kow"},
                    {"detail", "appointed"}, {"updatedBy", practice_.admin}});
  const auto id = added.at("id").get<std::int64_t>();
  auto conn = raw_db();
  // Back-dating both stamps before each update shows which of them the update moves.
  const std::string set_old_times =
      "UPDATE governance_records SET created_at = '2001-01-01 00:00:00', updated_at = '2001-01-01 00:00:00' "
      "WHERE id = " + std::to_string(id);

  test::sql_exec(conn, set_old_times);
  // A null updatedBy is accepted and leaves the stored updatedBy as it was.
  auto updated = ok_call("sec_governance_update", {{"recordId", id}, {"detail", "  resigned  "}, {"updatedBy", nullptr}});
  EXPECT_EQ(updated.at("detail"), "resigned");
  EXPECT_NE(updated.at("updatedAt"), "2001-01-01 00:00:00");
  // The update moves only updatedAt; createdAt keeps its back-dated value.
  EXPECT_EQ(updated.at("createdAt"), "2001-01-01 00:00:00");
  // The record keeps the user who added it; the updater goes to the audit row.
  EXPECT_EQ(updated.at("updatedBy"), practice_.admin);
  EXPECT_EQ(updated.at("title"), "Tan Ah Kow");

  // Both null and a blank string clear the detail to NULL, and each still moves updatedAt.
  for (const json& cleared : {json(nullptr), json(" ")}) {
    test::sql_exec(conn, set_old_times);
    auto blank = ok_call("sec_governance_update", {{"recordId", id}, {"detail", cleared}, {"updatedBy", practice_.admin}});
    EXPECT_TRUE(blank.at("detail").is_null());
    EXPECT_NE(blank.at("updatedAt"), "2001-01-01 00:00:00");
  }
  // Update audit rows name the record, not the client, and leave the client column NULL. The user
  // column is each call's updatedBy: NULL first, then the admin twice.
  const std::string row = "record #" + std::to_string(id) + " updated|NULL|";
  EXPECT_EQ(audit_rows("governance_update"),
            (std::vector<std::string>{row + "NULL|NULL", row + std::to_string(practice_.admin) + "|NULL",
                                      row + std::to_string(practice_.admin) + "|NULL"}));

  EXPECT_EQ(try_call("sec_governance_update", {{"recordId", 987654}, {"detail", "x"}}),
            err("governance record #987654 does not exist"));
  // The failed update of a missing record added no audit row.
  EXPECT_EQ(audit_rows("governance_update").size(), 3u);
}

TEST_F(Governance, ListsNewestFirstForOneClientOrAll) {
  const auto other = new_client(practice_.beta, "Beta Client");
  const auto first = add_director(client_, "A").at("id").get<std::int64_t>();
  const auto second = add_director(other, "B").at("id").get<std::int64_t>();
  const auto third = add_director(client_, "C").at("id").get<std::int64_t>();
  auto ids_of = [](const json& records) {
    std::vector<std::int64_t> out;
    for (const auto& r : records) out.push_back(r.at("id").get<std::int64_t>());
    return out;
  };
  // An empty body lists records of every client, newest first, across both practices.
  EXPECT_EQ(ids_of(ok_call("sec_governance_list", json::object())),
            (std::vector<std::int64_t>{third, second, first}));
  EXPECT_EQ(ids_of(ok_call("sec_governance_list", {{"clientId", client_}})), (std::vector<std::int64_t>{third, first}));
  // An unknown client yields an empty array, not an error.
  EXPECT_EQ(ok_call("sec_governance_list", {{"clientId", 987654}}), json::array());
}

}  // namespace
}  // namespace orv::secretary
