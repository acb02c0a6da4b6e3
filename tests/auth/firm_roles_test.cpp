/*
 * Tests assigning, ensuring, listing and removing firm roles through a FirmRoles fixture that
 * writes two firms and two users straight into auth.db and keeps its own connection to inspect
 * firm_roles and audit_trails. assign_firm_role checks the role text before the database is
 * opened, then the firm, then the user. It writes one audit row per call, even when the role
 * already exists. ensure_firm_role inserts at most once, writes no audit row and leaves validation
 * to the table's constraints.
 */
#include "modules/auth/firm_roles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/auth/auth_db.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using namespace test;

// Firms 1 and 2, users 10 (an accountant) and 11 (a client); rows written
// directly, so no password is hashed.
class FirmRoles : public ::testing::Test {
 protected:
  // sandbox_ is built before SetUp runs, so this connection opens inside it; the inserts rely on
  // the tables existing once the database is open.
  void SetUp() override {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn) << conn.error().display();
    // The connection stays open for the whole test so assertions can query what the code under
    // test wrote.
    conn_.emplace(std::move(*conn));
    sql_exec(*conn_,
             "INSERT INTO firms (id, name) VALUES (1, 'One'), (2, 'Two');"
             "INSERT INTO users (id, username, password_hash, display_name, role) "
             "VALUES (10, 'dana', 'x', 'Dana', 'accountant'), (11, 'gamma', 'x', 'Gamma', 'client');");
  }

  // Flattens the listing into "firm/user/role" strings for one firm, or for all firms on nullopt.
  // A failed listing is recorded as a failure and yields an empty vector.
  std::vector<std::string> roles(std::optional<std::int64_t> firm_id) {
    std::vector<std::string> out;
    auto listed = list_firm_roles(firm_id);
    EXPECT_TRUE(listed) << listed.error().display();
    if (!listed) return out;
    for (const auto& r : *listed) {
      out.push_back(std::to_string(r.firmId) + "/" + std::to_string(r.userId) + "/" + r.role);
    }
    return out;
  }

  // Declared before conn_, so it is destroyed after the connection closes.
  DataSandbox sandbox_;
  std::optional<db::Connection> conn_;
};

TEST(AssignFirmRole, RefusesAnythingButTheThreeExactRolesBeforeOpeningTheDatabase) {
  DataSandbox sandbox;
  // Matching is exact: other case, a trailing space, an unknown word, 'client' (a role users
  // carry) and the empty string are all refused.
  for (const char* role : {"Accountant", "accountant ", "admin", "client", ""}) {
    SCOPED_TRACE(role);
    auto assigned = assign_firm_role(1, 1, role);
    ASSERT_FALSE(assigned);
    EXPECT_EQ(assigned.error().display(),
              std::string("unsupported role '") + role + "' (expected accountant, auditor or secretary)");
  }
  // This test has no fixture, so auth.db not existing afterwards shows the role check returned
  // before anything opened the database.
  EXPECT_FALSE(std::filesystem::exists(sandbox.auth_dir() / "auth.db"));
}

TEST_F(FirmRoles, UnknownFirmIsReportedBeforeUnknownUser) {
  // With both ids unknown the firm is reported; with a real firm the unknown user is reported
  // next.
  auto both = assign_firm_role(5, 50, "auditor");
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().display(), "firm #5 does not exist");
  auto user = assign_firm_role(1, 50, "auditor");
  ASSERT_FALSE(user);
  EXPECT_EQ(user.error().display(), "user #50 does not exist");
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM firm_roles") + sql_int(*conn_, "SELECT COUNT(*) FROM audit_trails"),
            0);
}

TEST_F(FirmRoles, AssigningAgainAnswersTheFirstRowAndAuditsEachTime) {
  auto first = assign_firm_role(1, 10, "accountant");
  ASSERT_TRUE(first) << first.error().display();
  // Backdating the row shows whether the second call answers the stored row or a newly built one.
  sql_exec(*conn_, "UPDATE firm_roles SET created_at = '2020-01-01 00:00:00'");
  auto second = assign_firm_role(1, 10, "accountant");
  ASSERT_TRUE(second) << second.error().display();
  EXPECT_EQ(second->id, first->id);
  EXPECT_EQ(second->createdAt, "2020-01-01 00:00:00");
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM firm_roles"), 1);

  // Both audit rows are expected to be identical: NULL client and username, and the role_id of the
  // one role row.
  const std::string row = "1|NULL|10|NULL|accountant|" + std::to_string(first->id) +
                          "|firm_role_assign|assigned accountant (user #10) to firm #1";
  EXPECT_EQ(sql_texts(*conn_,
                      "SELECT quote(firm_id) || '|' || quote(client_id) || '|' || quote(user_id) || '|' || "
                      "quote(username) || '|' || role || '|' || role_id || '|' || action || '|' || detail "
                      "FROM audit_trails ORDER BY id"),
            (std::vector<std::string>{row, row}));
}

TEST_F(FirmRoles, ListsByFirmThenRoleAndAnyUserMayHoldThem) {
  // Inserted out of order so the listing's sort decides the result: firm first, then role name
  // alphabetically. User 11, a 'client' user, may still hold auditor.
  ASSERT_TRUE(assign_firm_role(2, 10, "secretary"));
  ASSERT_TRUE(assign_firm_role(1, 10, "secretary"));
  ASSERT_TRUE(assign_firm_role(1, 11, "auditor"));
  ASSERT_TRUE(assign_firm_role(1, 10, "accountant"));
  EXPECT_EQ(roles(1), (std::vector<std::string>{"1/10/accountant", "1/11/auditor", "1/10/secretary"}));
  EXPECT_EQ(roles(std::nullopt),
            (std::vector<std::string>{"1/10/accountant", "1/11/auditor", "1/10/secretary", "2/10/secretary"}));
  EXPECT_EQ(roles(9), std::vector<std::string>{});
}

TEST_F(FirmRoles, RemovingAuditsEvenAnUnknownIdAndUnlinksOldAuditRows) {
  auto assigned = assign_firm_role(1, 10, "auditor");
  ASSERT_TRUE(assigned) << assigned.error().display();
  // Removing the real role and then id 77, which never existed; both succeed and both are audited.
  ASSERT_TRUE(remove_firm_role(assigned->id));
  ASSERT_TRUE(remove_firm_role(77));
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM firm_roles"), 0);
  // After removal the assign row's role_id is NULL, so the audit row outlives the role. Remove
  // rows carry no firm or user, only the id in the detail.
  EXPECT_EQ(sql_texts(*conn_, "SELECT quote(role_id) || '|' || quote(firm_id) || '|' || quote(user_id) || '|' || "
                              "action || '|' || detail FROM audit_trails ORDER BY id"),
            (std::vector<std::string>{"NULL|1|10|firm_role_assign|assigned auditor (user #10) to firm #1",
                                      "NULL|NULL|NULL|firm_role_remove|removed firm role #" +
                                          std::to_string(assigned->id),
                                      "NULL|NULL|NULL|firm_role_remove|removed firm role #77"}));
}

TEST_F(FirmRoles, EnsureAddsOnceWithoutAuditAndLeavesChecksToTheTable) {
  // true means it inserted; false means the row was already there.
  EXPECT_EQ(ensure_firm_role(2, 11, "secretary"), true);
  EXPECT_EQ(ensure_firm_role(2, 11, "secretary"), false);
  EXPECT_EQ(roles(2), std::vector<std::string>{"2/11/secretary"});

  // ensure has no role check of its own: the table's CHECK refuses 'admin' and the firm's foreign
  // key refuses firm 9.
  auto bad_role = ensure_firm_role(2, 11, "admin");
  ASSERT_FALSE(bad_role);
  EXPECT_TRUE(bad_role.error().display().starts_with("sqlite error: CHECK constraint failed")) << bad_role.error().display();
  auto no_firm = ensure_firm_role(9, 11, "auditor");
  ASSERT_FALSE(no_firm);
  EXPECT_EQ(no_firm.error().display(), "sqlite error: FOREIGN KEY constraint failed");
  // Neither the successful nor the failed ensure calls wrote audit rows.
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM audit_trails"), 0);
}

}  // namespace
}  // namespace orv::auth
