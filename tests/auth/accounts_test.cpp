/*
 * Checks the account functions against a database in a per-test sandbox. create_user checks fields
 * in a fixed order (role, username, password, display name) before it opens the database, and
 * checks the home firm only after opening it. Usernames and roles are trimmed and lower-cased, and
 * an all-blank email is stored as NULL. Firm names are trimmed and must be unique byte for byte.
 * Listings come back ordered by name.
 */
#include "modules/auth/accounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/auth/auth_db.h"
#include "modules/auth/firm_roles.h"
#include "modules/auth/password.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using namespace test;

// The parameter order is not the struct's field order: display name and email come before role in
// CreateUserRequest.
CreateUserRequest request(std::string username, std::string password = "secret1", std::string role = "accountant",
                          std::optional<std::int64_t> firm_id = std::nullopt, std::string display_name = "Some One",
                          std::optional<std::string> email = std::nullopt) {
  return CreateUserRequest{std::move(username), std::move(password), std::move(display_name), std::move(email),
                           std::move(role), firm_id};
}

// A success becomes "(succeeded)", so a request that should have been refused fails the comparison
// visibly.
std::string error_of(const Result<User, AuthError>& result) {
  return result ? std::string("(succeeded)") : result.error().display();
}

db::Connection open() {
  auto conn = open_auth_db();
  EXPECT_TRUE(conn) << conn.error().display();
  return std::move(*conn);
}

struct RefusedUser {
  const char* what;
  CreateUserRequest request;
  const char* error;
};

TEST(CreateUser, RefusesTheFirstBadFieldBeforeOpeningTheDatabase) {
  DataSandbox sandbox;
  const std::string long_name(33, 'a');
  // The order in which failures are reported is the point here. " Manager " fails on role before
  // its one-letter username, "   " fails on username before its short password, and password
  // 999-firm cases never reach the firm lookup. The role is quoted untrimmed, the username check
  // accepts only ASCII letters, digits and underscores, and the trimming also removes a no-break
  // space.
  const RefusedUser cases[] = {
      {"role with a mark", request("bob", "secret1", "Admin!"),
       "unsupported role 'Admin!' (expected admin, accountant, auditor, secretary or client)"},
      {"role quoted as sent", request("b", "x", " Manager "),
       "unsupported role ' Manager ' (expected admin, accountant, auditor, secretary or client)"},
      {"empty role", request("bob", "secret1", ""),
       "unsupported role '' (expected admin, accountant, auditor, secretary or client)"},
      {"two letters", request("ab"), "username must be 3-32 alphanumeric characters or underscores"},
      {"33 letters", request(long_name), "username must be 3-32 alphanumeric characters or underscores"},
      {"hyphen", request("bob-01"), "username must be 3-32 alphanumeric characters or underscores"},
      {"inner space", request("bob 01"), "username must be 3-32 alphanumeric characters or underscores"},
      {"non-ASCII letter", request("b\xC3\xB8" "b"), "username must be 3-32 alphanumeric characters or underscores"},
      {"blank username", request("   ", "x"), "username must be 3-32 alphanumeric characters or underscores"},
      {"five letters", request("bob", "abcde"), "password must be at least 6 characters"},
      {"short password beats unknown firm", request("bob", "ab", "auditor", 999),
       "password must be at least 6 characters"},
      {"blank display name", request("bob", "secret1", "auditor", 999, "  \xC2\xA0 "), "a name is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(create_user(c.request)), c.error);
  }
  // Every refusal above happened before the database was opened, so its file was never created.
  EXPECT_FALSE(std::filesystem::exists(sandbox.auth_dir() / "auth.db"));
}

TEST(CreateUser, StoresNormalisedFieldsAndRefusesATakenName) {
  DataSandbox sandbox;
  auto firm = create_firm("Trial Audit Firm");
  ASSERT_TRUE(firm) << firm.error().display();

  // A username of "  Bob_01" becomes "bob_01" and "  Admin " becomes "admin". An email of spaces
  // is stored as no email. The password of six spaces is kept untrimmed, and six is enough.
  auto bob = create_user(request("  Bob_01", "      ", "  Admin ", firm->id, " Bob Tan ", "   "));
  ASSERT_TRUE(bob) << bob.error().display();
  EXPECT_EQ(bob->username, "bob_01");
  EXPECT_EQ(bob->role, "admin");
  EXPECT_EQ(bob->displayName, "Bob Tan");
  EXPECT_EQ(bob->email, std::nullopt);
  EXPECT_EQ(bob->firmId, firm->id);
  EXPECT_EQ(bob->firmName, "Trial Audit Firm");

  const std::string longest(32, 'z');
  // The 32-letter username sits at the upper limit and passes. Three "é" are six bytes and pass
  // the length check, so it counts bytes.
  auto zed = create_user(request(longest, "\xC3\xA9\xC3\xA9\xC3\xA9", "CLIENT", std::nullopt, "Zed", " z@example.com "));
  ASSERT_TRUE(zed) << zed.error().display();
  EXPECT_EQ(zed->username, longest);
  EXPECT_EQ(zed->role, "client");
  EXPECT_EQ(zed->email, "z@example.com");
  EXPECT_EQ(zed->firmId, std::nullopt);
  EXPECT_EQ(zed->firmName, std::nullopt);

  auto conn = open();
  // quote() tells SQL NULL apart from text, proving the blank email was stored as NULL.
  EXPECT_EQ(sql_texts(conn, "SELECT quote(email) FROM users ORDER BY id"),
            (std::vector<std::string>{"NULL", "'z@example.com'"}));
  // The password is hashed exactly as sent: six spaces, not an empty text.
  const auto hashes = sql_texts(conn, "SELECT password_hash FROM users WHERE username = 'bob_01'");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_TRUE(verify_password(hashes[0], "      "));
  EXPECT_FALSE(verify_password(hashes[0], ""));

  // "Bob_01" normalises to the stored "bob_01", so it is taken, and no third row appears.
  EXPECT_EQ(error_of(create_user(request("Bob_01"))), "that username is already taken");
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM users"), 2);

  auto listed = list_users();
  ASSERT_TRUE(listed) << listed.error().display();
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].username, "bob_01");
  EXPECT_EQ((*listed)[0].firmName, "Trial Audit Firm");
  EXPECT_EQ((*listed)[1].username, longest);
}

// The missing firm is found only after the database is opened, so the file exists but holds no
// user.
TEST(CreateUser, UnknownHomeFirmIsRefusedAfterOpeningTheDatabase) {
  DataSandbox sandbox;
  EXPECT_EQ(error_of(create_user(request("carol", "secret1", "auditor", 42))), "firm #42 does not exist");
  auto conn = open();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM users"), 0);
}

// A missing id is not mapped to an account error; the database's own no-row message comes through.
TEST(GetUser, UnknownIdIsTheNoRowDatabaseError) {
  DataSandbox sandbox;
  auto conn = open();
  auto user = get_user(conn, 7);
  ASSERT_FALSE(user);
  EXPECT_EQ(user.error().display(), "sqlite error: Query returned no rows");
}

TEST(Firms, CreateTrimsAndNamesAreUniqueByteForByte) {
  DataSandbox sandbox;
  // The trailing em space is trimmed along with the ASCII spaces.
  auto beta = create_firm("  Beta Partners \xE2\x80\x83");
  ASSERT_TRUE(beta) << beta.error().display();
  EXPECT_EQ(beta->name, "Beta Partners");
  EXPECT_FALSE(beta->createdAt.empty());

  auto again = create_firm("Beta Partners");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().display(), "sqlite error: UNIQUE constraint failed: firms.name");
  // Uniqueness is byte for byte, so a name differing only in case is a different firm.
  ASSERT_TRUE(create_firm("beta partners"));
  ASSERT_TRUE(create_firm("Alpha"));

  auto blank = create_firm(" \t ");
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().display(), "a name is required");

  auto firms = list_firms();
  ASSERT_TRUE(firms) << firms.error().display();
  std::vector<std::string> names;
  for (const auto& firm : *firms) names.push_back(firm.name);
  // Beta and beta were created before Alpha, yet Alpha comes first, so the order is by name;
  // uppercase "B" sorts before lowercase "b".
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta Partners", "beta partners"}));
}

TEST(ListUserFirms, HomeFirmAndRoleFirmsEachOnceByName) {
  DataSandbox sandbox;
  auto conn = open();
  // Dana's home firm is 1, and she holds two roles in 1 and one in 2. Eve has no home firm and one
  // role in 3. Firm 4 is tied to no one.
  sql_exec(conn,
           "INSERT INTO firms (id, name) VALUES (1, 'Zeta'), (2, 'Alpha'), (3, 'Mid'), (4, 'Unrelated');"
           "INSERT INTO users (id, username, password_hash, display_name, role, firm_id) "
           "VALUES (10, 'dana', 'x', 'Dana', 'accountant', 1), (11, 'eve', 'x', 'Eve', 'auditor', NULL);"
           "INSERT INTO firm_roles (firm_id, user_id, role) VALUES "
           "(1, 10, 'accountant'), (1, 10, 'secretary'), (2, 10, 'auditor'), (3, 11, 'auditor');");

  auto names = [](const Result<std::vector<Firm>, AuthError>& firms) {
    std::vector<std::string> out;
    EXPECT_TRUE(firms) << firms.error().display();
    if (firms) {
      for (const auto& firm : *firms) out.push_back(firm.name);
    }
    return out;
  };
  // Firm 1 appears once despite three links to it, and the list is ordered by name rather than by
  // id. An unknown user gets an empty list, not an error.
  EXPECT_EQ(names(list_user_firms(10)), (std::vector<std::string>{"Alpha", "Zeta"}));
  EXPECT_EQ(names(list_user_firms(11)), std::vector<std::string>{"Mid"});
  EXPECT_EQ(names(list_user_firms(99)), std::vector<std::string>{});
}

}  // namespace
}  // namespace orv::auth
