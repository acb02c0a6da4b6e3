/*
 * Checks log_email, list_email_logs and firm_name against a fresh auth database in a DataSandbox,
 * seeded by seed_client with one firm and two clients. log_email is expected to answer the row as
 * stored, with ids counting up and a foreign key on the client id. list_email_logs keeps the
 * newest two hundred rows, highest id first, either for one client or across all of them.
 */
#include "modules/auth/email_log.h"

#include <gtest/gtest.h>

#include "modules/auth/auth_db.h"
#include "records/write.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using test::DataSandbox;

// Writes firm 1 and clients 4 and 5 straight into auth.db, so each test must build its sandbox
// before calling it. A failing ASSERT here ends only this helper, not the calling test.
void seed_client() {
  auto conn = open_auth_db();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->exec("INSERT INTO firms (id, name) VALUES (1, 'Tan & Co');"
                         "INSERT INTO clients (id, firm_id, name) VALUES (4, 1, 'A'), (5, 1, 'B');"));
}

TEST(LogEmail, AnswersTheRowAsStored) {
  DataSandbox sandbox;
  seed_client();
  auto skipped = log_email(4, "upload_confirmation", std::nullopt, "Upload received", "skipped",
                           "no email address set for this client");
  ASSERT_TRUE(skipped) << skipped.error().display();
  EXPECT_EQ(skipped->clientId, 4);
  EXPECT_EQ(skipped->emailType, "upload_confirmation");
  EXPECT_EQ(skipped->recipient, std::nullopt);
  EXPECT_EQ(skipped->subject, "Upload received");
  EXPECT_EQ(skipped->status, "skipped");
  EXPECT_EQ(skipped->detail, "no email address set for this client");
  EXPECT_FALSE(skipped->createdAt.empty());

  auto sent = log_email(std::nullopt, "invite", "boss@kedai.my", "Welcome", "sent", std::nullopt);
  ASSERT_TRUE(sent);
  // Ids follow insertion order, so in a fresh database the second row gets 2, which the JSON below
  // expects.
  EXPECT_EQ(sent->id, skipped->id + 1);
  EXPECT_EQ(sent->clientId, std::nullopt);
  EXPECT_EQ(sent->recipient, "boss@kedai.my");
  EXPECT_EQ(sent->detail, std::nullopt);
  auto written = *sent;
  // createdAt is pinned so the JSON text compares byte for byte; the expected text shows empty
  // optionals written as null.
  written.createdAt = "2025-01-02 03:04:05";
  EXPECT_EQ(records::to_json_text(written),
            R"({"id":2,"clientId":null,"emailType":"invite","recipient":"boss@kedai.my","subject":"Welcome",)"
            R"("status":"sent","detail":null,"createdAt":"2025-01-02 03:04:05"})");

  // Client 99 was never seeded, so the insert breaks the foreign key and SQLite's message becomes
  // the error text.
  auto orphan = log_email(99, "invite", "x@y.my", "s", "sent", std::nullopt);
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().display(), "sqlite error: FOREIGN KEY constraint failed");
}

TEST(ListEmailLogs, NewestTwoHundredOfTheClientOrOfAll) {
  DataSandbox sandbox;
  seed_client();
  {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn);
    // One statement inserts 260 rows: ids 1 to 250 belong to client 4 and 251 to 260 to client 5.
    ASSERT_TRUE(
        conn->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 260) "
                   "INSERT INTO email_logs (client_id, email_type, recipient, subject, status) "
                   "SELECT CASE WHEN i <= 250 THEN 4 ELSE 5 END, 'invite', 'a@b.my', 'S' || i, 'sent' "
                   "FROM n;"));
  }
  auto mine = list_email_logs(4);
  ASSERT_TRUE(mine);
  // Client 4 has 250 rows and only the newest 200 are kept, ids 250 down to 51 (250 - 200 + 1).
  ASSERT_EQ(mine->size(), 200u);
  EXPECT_EQ(mine->front().id, 250);
  EXPECT_EQ(mine->back().id, 51);
  auto all = list_email_logs(std::nullopt);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 200u);
  EXPECT_EQ(all->front().id, 260);
  EXPECT_EQ(all->front().clientId, 5);
  // Unknown client 6 gives an empty list, not an error.
  EXPECT_TRUE(list_email_logs(6).value().empty());
}

TEST(FirmName, NameOrNone) {
  DataSandbox sandbox;
  seed_client();
  EXPECT_EQ(firm_name(1).value(), "Tan & Co");
  EXPECT_EQ(firm_name(2).value(), std::nullopt);
}

}  // namespace
}  // namespace orv::auth
