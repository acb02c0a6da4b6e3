/*
 * Tests login and reset_password with a fixture that creates Alice through create_user, so her
 * hash comes from the real hasher. The fixture keeps a connection to read audit_trails and to
 * overwrite her stored hash. Successful sign-ins and resets are audited, while each failed sign-in
 * gets one shared message and writes nothing.
 */
#include "modules/auth/sign_in.h"

#include <argon2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/auth/auth_db.h"
#include "modules/auth/password.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using namespace test;

// One audit row as firm|client|user|username|role|action|detail; quote() shows NULL and puts text
// in quotes.
constexpr const char* kAuditRows =
    "SELECT quote(firm_id) || '|' || quote(client_id) || '|' || quote(user_id) || '|' || quote(username) || '|' || "
    "quote(role) || '|' || action || '|' || detail FROM audit_trails ORDER BY id";

class SignIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The username "Alice" is stored as "alice", as the first test reads it back.
    auto alice = create_user({"Alice", "correct horse", "Alice Lim", std::nullopt, "auditor", std::nullopt});
    ASSERT_TRUE(alice) << alice.error().display();
    alice_id_ = alice->id;
    auto conn = open_auth_db();
    ASSERT_TRUE(conn) << conn.error().display();
    conn_.emplace(std::move(*conn));
  }

  // Turns a result into its error text, or a fixed marker on success, so failures compare as
  // strings.
  std::string error_of(const Result<User, AuthError>& result) {
    return result ? std::string("(signed in)") : result.error().display();
  }

  // Overwrites Alice's hash directly, to try hashes the module did not make.
  void store_hash(const std::string& hash) {
    auto stmt = conn_->prepare("UPDATE users SET password_hash = ?1 WHERE id = ?2");
    ASSERT_TRUE(stmt);
    stmt->bind_all(hash, alice_id_);
    ASSERT_TRUE(stmt->run());
  }

  DataSandbox sandbox_;
  std::int64_t alice_id_ = 0;
  std::optional<db::Connection> conn_;
};

TEST_F(SignIn, RightPasswordSignsInAndIsAudited) {
  // Surrounding spaces, capitals and a trailing no-break space (UTF-8 C2 A0) are all folded away
  // before lookup.
  auto user = login("  ALICE\xC2\xA0", "correct horse");
  ASSERT_TRUE(user) << user.error().display();
  EXPECT_EQ(user->id, alice_id_);
  EXPECT_EQ(user->username, "alice");
  EXPECT_EQ(user->displayName, "Alice Lim");
  // The row names Alice's id and username but no firm, client or role, even though she is an
  // auditor.
  EXPECT_EQ(sql_texts(*conn_, kAuditRows),
            std::vector<std::string>{"NULL|NULL|" + std::to_string(alice_id_) +
                                     "|'alice'|NULL|login|successful sign-in"});
}

TEST_F(SignIn, FailuresShareOneAnswerAndWriteNothing) {
  // A wrong password, wrong case, unknown user, empty input and a broken stored hash all get the
  // same message, so the answer never says which part was wrong.
  EXPECT_EQ(error_of(login("alice", "correct horse ")), "invalid username or password");
  EXPECT_EQ(error_of(login("alice", "Correct horse")), "invalid username or password");
  EXPECT_EQ(error_of(login("mallory", "correct horse")), "invalid username or password");
  EXPECT_EQ(error_of(login("", "")), "invalid username or password");
  store_hash("not a PHC string");
  EXPECT_EQ(error_of(login("alice", "correct horse")), "invalid username or password");
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM audit_trails"), 0);
}

TEST_F(SignIn, HashMadeUnderOtherParametersStillSignsIn) {
  const std::string salt = "sixteen byte sal";
  // t=1, m=8192, p=2, a 16-byte salt and a 24-byte hash, unlike the defaults; login must read them
  // from the string.
  std::vector<char> encoded(argon2_encodedlen(1, 8192, 2, 16, 24, Argon2_id));
  ASSERT_EQ(argon2id_hash_encoded(1, 8192, 2, "tiger-lily", 10, salt.data(), salt.size(), 24, encoded.data(),
                                  encoded.size()),
            ARGON2_OK);
  store_hash(encoded.data());
  EXPECT_TRUE(login("alice", "tiger-lily"));
  EXPECT_EQ(error_of(login("alice", "correct horse")), "invalid username or password");
}

TEST_F(SignIn, ResetReplacesThePasswordAndNamesTheUserOnlyInTheDetail) {
  // Three é characters make six UTF-8 bytes, and the reset is accepted, so the length rule counts
  // bytes.
  auto reset = reset_password(alice_id_, "\xC3\xA9\xC3\xA9\xC3\xA9");
  ASSERT_TRUE(reset) << reset.error().display();
  EXPECT_EQ(error_of(login("alice", "correct horse")), "invalid username or password");
  EXPECT_TRUE(login("alice", "\xC3\xA9\xC3\xA9\xC3\xA9"));
  // The reset row leaves user_id and username NULL; the user appears only in the detail.
  EXPECT_EQ(sql_texts(*conn_, "SELECT quote(user_id) || '|' || quote(username) || '|' || action || '|' || detail "
                              "FROM audit_trails WHERE action = 'reset_password'"),
            std::vector<std::string>{"NULL|NULL|reset_password|user #" + std::to_string(alice_id_) +
                                     " password reset"});
}

TEST_F(SignIn, ResetOfAnUnknownUserFailsAndWritesNothing) {
  // Snapshot of every hash, to show none changed.
  const auto before = sql_texts(*conn_, "SELECT password_hash FROM users");
  auto reset = reset_password(alice_id_ + 100, "new password");
  ASSERT_FALSE(reset);
  EXPECT_EQ(reset.error().display(), "user #" + std::to_string(alice_id_ + 100) + " does not exist");
  EXPECT_EQ(sql_texts(*conn_, "SELECT password_hash FROM users"), before);
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM audit_trails"), 0);
}

TEST(ResetPassword, ShortPasswordFailsBeforeOpeningTheDatabase) {
  DataSandbox sandbox;
  // Five characters are refused before auth.db is created.
  auto reset = reset_password(1, "abcde");
  ASSERT_FALSE(reset);
  EXPECT_EQ(reset.error().display(), "password must be at least 6 characters");
  EXPECT_FALSE(std::filesystem::exists(sandbox.auth_dir() / "auth.db"));
}

}  // namespace
}  // namespace orv::auth
