/*
 * Tests for the audit-trail writer record_audit and its two readers: list_audit_trails, which
 * filters by firm, role and action, and list_client_audit_trail, which reads one client's rows.
 * Each test opens a fresh DataSandbox, so ids start at 1. Most tests call seed_people first to
 * create the firms, users, firm role and client that audit rows point at through foreign keys.
 * Rows are read back either with raw SQL on a second open_auth_db connection or through the list
 * functions, which the tests expect to return newest first and capped in length. The last test
 * holds the write lock on one connection to check that other writers wait for it.
 */
#include "modules/auth/audit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "modules/auth/auth_db.h"
#include "records/write.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using test::DataSandbox;

// Two firms, three users, and user 2 holding the auditor role on firm 1.
void seed_people() {
  auto conn = open_auth_db();
  ASSERT_TRUE(conn);
  // The fixed ids are the ones the tests refer to: users 1–3, firms 1–2, firm role 40 (user 2 as
  // auditor on firm 1) and client 9 under firm 2.
  ASSERT_TRUE(
      conn->exec("INSERT INTO firms (id, name) VALUES (1, 'Tan & Co'), (2, 'Lim Partners');"
                 "INSERT INTO users (id, username, password_hash, display_name, role, firm_id) VALUES "
                 "(1, 'ali', 'h', 'Ali', 'admin', 1), (2, 'mei', 'h', 'Mei', 'auditor', 1),"
                 "(3, 'raj', 'h', 'Raj', 'accountant', 2);"
                 "INSERT INTO firm_roles (id, firm_id, user_id, role) VALUES (40, 1, 2, 'auditor');"
                 "INSERT INTO clients (id, firm_id, name) VALUES (9, 2, 'Kedai Runcit Sdn Bhd');"));
}

// Reduces entries to their ids so a whole listing, order included, can be checked in one
// EXPECT_EQ.
std::vector<std::int64_t> ids(const std::vector<AuditTrailEntry>& rows) {
  std::vector<std::int64_t> out;
  for (const auto& r : rows)
    out.push_back(r.id);
  return out;
}

TEST(RecordAudit, WritesTheRowAndFindsTheFirmRole) {
  DataSandbox sandbox;
  seed_people();
  // Firm 1, user 2 and role auditor match firm_roles row 40, so the stored row is expected to
  // carry role_id 40.
  ASSERT_TRUE(record_audit({.firm = 1,
                            .user = 2,
                            .role = "auditor",
                            .action = "firm_role_assign",
                            .detail = "assigned auditor (user #2) to firm #1"}));
  // User 2 has no admin firm role on firm 1, so role_id stays NULL while the role text is still
  // stored.
  ASSERT_TRUE(
      record_audit({.firm = 1, .user = 2, .role = "admin", .action = "x", .detail = "no such firm role"}));
  // Quotes and a newline in the detail check that the text is stored exactly as given.
  ASSERT_TRUE(record_audit({.firm = 2,
                            .client = 9,
                            .user = 3,
                            .username = "raj",
                            .role = "accountant",
                            .action = "financial_saved",
                            .detail = "financial figures captured for 'Kedai \"K\"\nB'"}));

  auto conn = open_auth_db();
  ASSERT_TRUE(conn);
  // quote() prints NULL as NULL and text in single quotes, so each row becomes one string that
  // shows which columns are empty.
  auto rows =
      db::query_all(*conn,
                    "SELECT quote(role_id) || '|' || quote(client_id) || '|' || quote(firm_id) || '|' || "
                    "quote(user_id) || '|' || quote(username) || '|' || role FROM audit_trails ORDER BY id",
                    [](const db::Statement& r) { return r.get_text(0); });
  ASSERT_TRUE(rows);
  // A username is stored only when the entry gives one: the first two entries set none and get
  // NULL.
  EXPECT_EQ(*rows, (std::vector<std::string>{"40|NULL|1|2|NULL|auditor", "NULL|NULL|1|2|NULL|admin",
                                             "NULL|9|2|3|'raj'|accountant"}));
  // Only the third entry names client 9, so it is the only row the client listing returns.
  auto listed = list_client_audit_trail(9);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].detail, "financial figures captured for 'Kedai \"K\"\nB'");  // bound, never pasted
  EXPECT_EQ((*listed)[0].firmId, 2);
  EXPECT_EQ((*listed)[0].role, "accountant");
  EXPECT_FALSE((*listed)[0].createdAt.empty());

  auto entry = (*listed)[0];
  // created_at is filled in by the database, so it is pinned to a fixed time before the JSON text
  // is compared.
  entry.createdAt = "2025-01-02 03:04:05";
  // The expected JSON has no client or role id key, and its fields come in a fixed order.
  EXPECT_EQ(records::to_json_text(entry),
            R"({"id":3,"userId":3,"username":"raj","action":"financial_saved",)"
            R"("detail":"financial figures captured for 'Kedai \"K\"\nB'","role":"accountant","firmId":2,)"
            R"("createdAt":"2025-01-02 03:04:05"})");
}

// No seed_people here: the database is empty, so firm 77 cannot be referenced.
TEST(RecordAudit, ARefusedInsertIsTheCallersError) {
  DataSandbox sandbox;
  // A firm that does not exist breaks the firm reference.
  auto written = record_audit({.firm = 77, .action = "x", .detail = "d"});
  ASSERT_FALSE(written);
  // The SQLite message comes through unchanged after the "sqlite error: " prefix.
  EXPECT_EQ(written.error().display(), "sqlite error: FOREIGN KEY constraint failed");
}

TEST(ListAuditTrails, FiltersInOrderAndTreatsEmptyTextAsAFilter) {
  DataSandbox sandbox;
  seed_people();
  // The trailing numbers are the ids these rows get, in insert order, in the fresh database.
  const AuditEntry rows[] = {
      {.user = 1, .username = "ali", .action = "login", .detail = "successful sign-in"},       // 1
      {.firm = 1, .user = 2, .role = "auditor", .action = "firm_role_assign", .detail = "a"},  // 2
      {.firm = 2,
       .client = 9,
       .user = 3,
       .role = "accountant",
       .action = "financial_saved",
       .detail = "f"},                                                  // 3
      {.action = "set_setting", .detail = "groq.key updated"},          // 4
      {.firm = 1, .role = "", .action = "login", .detail = "odd row"},  // 5
  };
  for (const auto& row : rows)
    ASSERT_TRUE(record_audit(row));

  struct Case {
    const char* name;
    AuditFilter filter;
    std::vector<std::int64_t> expected;
  };
  // Each expected list is newest first. An empty role matches only row 5, whose role is stored as
  // empty text, while rows with no role are NULL and do not match. An empty action matches nothing
  // because every row has one.
  const Case cases[] = {
      {"no filter", {}, {5, 4, 3, 2, 1}},
      {"firm", {.firm = 1}, {5, 2}},
      {"role", {.role = "auditor"}, {2}},
      {"empty role", {.role = ""}, {5}},
      {"action", {.action = "login"}, {5, 1}},
      {"empty action", {.action = ""}, {}},
      {"firm and action", {.firm = 2, .action = "login"}, {}},
      {"firm, role, action", {.firm = 2, .role = "accountant", .action = "financial_saved"}, {3}},
      {"firm and empty role", {.firm = 1, .role = ""}, {5}},
      {"no such firm", {.firm = 99}, {}},
  };
  // SCOPED_TRACE names the failing case in the output of the shared loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto listed = list_audit_trails(c.filter);
    ASSERT_TRUE(listed) << listed.error().display();
    EXPECT_EQ(ids(*listed), c.expected);
  }
  // The login rows come back as {5, 1}, so index 1 is row 1, which was written with only a user
  // and no firm or role.
  auto first = list_audit_trails({.action = "login"}).value();
  EXPECT_EQ(first[1].username, "ali");
  EXPECT_EQ(first[1].userId, 1);
  // Fields that were never set come back as nullopt, not as empty text or zero.
  EXPECT_EQ(first[1].role, std::nullopt);
  EXPECT_EQ(first[1].firmId, std::nullopt);
}

TEST(ListAuditTrails, GivesOnlyTheNewestRows) {
  DataSandbox sandbox;
  seed_people();
  {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn);
    // Inserts 620 rows in one statement. Rows with even i go to client 9, giving 310 client rows;
    // ids run 1 to 620 because seed_people writes no audit rows.
    ASSERT_TRUE(conn->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 620) "
                           "INSERT INTO audit_trails (client_id, action, detail) "
                           "SELECT CASE WHEN i % 2 = 0 THEN 9 END, 'document_add', 'row ' || i FROM n;"));
  }
  auto all = list_audit_trails({});
  ASSERT_TRUE(all);
  // The listing is capped at 500 newest rows: 620 down to 620 − 500 + 1 = 121.
  ASSERT_EQ(all->size(), 500u);
  EXPECT_EQ(all->front().id, 620);
  EXPECT_EQ(all->back().id, 121);
  auto client = list_client_audit_trail(9);
  ASSERT_TRUE(client);
  // The client listing is capped at 300 of the 310 even ids: 620 down to 620 − 2 × 299 = 22.
  ASSERT_EQ(client->size(), 300u);
  EXPECT_EQ(client->front().id, 620);
  EXPECT_EQ(client->back().id, 22);
  // A client with no rows gives an empty list, not an error.
  EXPECT_TRUE(list_client_audit_trail(10).value().empty());
}

TEST(RecordAudit, ConcurrentWritersWaitForTheLockAndLoseNothing) {
  DataSandbox sandbox;
  // The first open creates the schema before the holder connection starts its transaction.
  ASSERT_TRUE(open_auth_db());
  constexpr int kWriters = 4;
  constexpr int kRowsEach = 25;

  // One connection holds the write lock for a while; the writers must wait on
  // the busy timeout rather than fail.
  auto holder = open_auth_db();
  ASSERT_TRUE(holder);
  // BEGIN IMMEDIATE takes the write lock at once. The 'held' row uses another action, so it is not
  // counted at the end.
  ASSERT_TRUE(holder->exec("BEGIN IMMEDIATE; INSERT INTO audit_trails (action) VALUES ('held');"));

  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w, &failures] {
      for (int i = 0; i < kRowsEach; ++i) {
        if (!record_audit({.action = "concurrent", .detail = std::to_string(w) + "/" + std::to_string(i)})) {
          ++failures;
        }
      }
    });
  }
  // Gives the writers time to block on the lock before it is released; the test relies on the busy
  // timeout outlasting this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_TRUE(holder->exec("COMMIT;"));
  for (auto& t : writers)
    t.join();

  EXPECT_EQ(failures.load(), 0);
  auto rows = list_audit_trails({.action = "concurrent"});
  ASSERT_TRUE(rows);
  // 4 writers × 25 rows = 100; a single dropped insert makes the count differ.
  EXPECT_EQ(rows->size(), static_cast<std::size_t>(kWriters * kRowsEach));
}

}  // namespace
}  // namespace orv::auth
