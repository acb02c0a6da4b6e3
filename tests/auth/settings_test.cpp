/*
 * Tests the settings store in a fresh sandbox. Plain keys are stored byte for byte, while keys on
 * the secret list are protected before they reach app_settings and opened again on read. Each
 * accepted change writes one set_setting audit row naming only the key. setting_for_page and
 * set_setting_from_page sit on top: they send a mask out in place of a secret and ignore that mask
 * when it comes back. stored_value and file_bytes read beneath the API to show what is actually on
 * disk.
 */
#include "modules/auth/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "modules/auth/audit.h"
#include "modules/auth/auth_db.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using test::DataSandbox;

// Reads the raw column through its own connection, bypassing get_setting; "<no row>" marks a
// missing key.
std::string stored_value(const std::string& key) {
  auto conn = open_auth_db();
  EXPECT_TRUE(conn);
  auto value = db::query_one(
      *conn, "SELECT value FROM app_settings WHERE key = ?1",
      [](const db::Statement& row) { return row.get_text(0); }, key);
  return value ? *value : "<no row>";
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file so it can be searched for a secret's clear text.
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SecretSettings, TheListOfSecrets) {
  for (const char* key : {"smtp.app_password", "groq.key", "hf.token", "stability.key", "demo.admin_password",
                          "demo.user_password", "client.initial_password"}) {
    EXPECT_TRUE(is_secret_setting(key)) << key;
  }
  // Only exact keys count: a leading space, other case, empty text or a bare prefix are not
  // secret.
  for (const char* key : {"smtp.email", " groq.key", "GROQ.KEY", "", "groq"}) {
    EXPECT_FALSE(is_secret_setting(key)) << key;
  }
}

TEST(Settings, StoresExactlyAsGivenAndRecordsEachChange) {
  DataSandbox sandbox;
  EXPECT_EQ(get_setting("smtp.email").value(), std::nullopt);
  ASSERT_TRUE(set_setting("smtp.email", " firm@example.my "));
  // Keys are not trimmed, so " smtp.email" is its own row; values keep their spaces too.
  ASSERT_TRUE(set_setting(" smtp.email", "other"));
  ASSERT_TRUE(set_setting("smtp.email", "desk@example.my"));

  EXPECT_EQ(get_setting("smtp.email").value(), "desk@example.my");
  EXPECT_EQ(get_setting(" smtp.email").value(), "other");  // a second, distinct key
  EXPECT_EQ(stored_value("smtp.email"), "desk@example.my");
  // Three changes give three rows, each naming the key but not the value; userId is empty because
  // no user is passed.
  auto trail = list_audit_trails({});
  ASSERT_TRUE(trail);
  ASSERT_EQ(trail->size(), 3u);
  EXPECT_EQ((*trail)[0].action, "set_setting");
  EXPECT_EQ((*trail)[0].detail, "smtp.email updated");
  EXPECT_EQ((*trail)[1].detail, " smtp.email updated");
  EXPECT_EQ((*trail)[0].userId, std::nullopt);
}

TEST(Settings, ASecretIsNeverClearInTheFileNorInTheTrail) {
  DataSandbox sandbox;
  const std::string secret = "gsk_live_7Qm2vX9pL4";
  ASSERT_TRUE(set_setting("groq.key", secret));
  // A repeat set updates the same row and is still audited, hence two trail rows below.
  ASSERT_TRUE(set_setting("groq.key", secret));  // twice: still one row

  EXPECT_EQ(get_setting("groq.key").value(), secret);
  // get_setting answers the clear value while the stored text differs from it.
  EXPECT_NE(stored_value("groq.key"), secret);
  // The clear secret is absent from every byte of the database file.
  EXPECT_EQ(file_bytes(auth_db_path()).find(secret), std::string::npos);
  auto trail = list_audit_trails({});
  ASSERT_TRUE(trail);
  ASSERT_EQ(trail->size(), 2u);
  for (const auto& row : *trail)
    EXPECT_EQ(row.detail, "groq.key updated");
}

TEST(Settings, AClearSecretFromAnOlderDatabaseStillReadsAndIsProtectedWhenSetAgain) {
  DataSandbox sandbox;
  {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn);
    // A secret stored unprotected, as an older database may hold it.
    ASSERT_TRUE(conn->exec("INSERT INTO app_settings (key, value) VALUES ('hf.token', 'hf_old_clear')"));
  }
  // A clear value under a secret key is still read as it is.
  EXPECT_EQ(get_setting("hf.token").value(), "hf_old_clear");
  ASSERT_TRUE(set_setting("hf.token", "hf_old_clear"));
  // Setting it again stores it protected, and it still reads back the same.
  EXPECT_NE(stored_value("hf.token"), "hf_old_clear");
  EXPECT_EQ(get_setting("hf.token").value(), "hf_old_clear");
}

TEST(Settings, ASecretMovedToAnotherInstallationFailsClearly) {
  DataSandbox sandbox;
  const std::string secret = "sk-stability-0042";
  ASSERT_TRUE(set_setting("stability.key", secret));
  ASSERT_TRUE(set_setting("smtp.email", "desk@example.my"));

  // The same database file, another installation's key.
  sandbox.env().set("XDG_DATA_HOME", (sandbox.root() / "another-machine").string());
  // With XDG_DATA_HOME moved, this secret write creates a new installation key while the database
  // stays put.
  ASSERT_TRUE(set_setting("groq.key", "makes-a-new-key"));
  // stability.key was sealed under the first key, so it can no longer be opened.
  auto moved = get_setting("stability.key");
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().display(),
            "the stored value of setting 'stability.key' cannot be read: it was protected with another "
            "installation's key or has been altered; enter it again");
  // The error text never carries the secret.
  EXPECT_EQ(moved.error().display().find(secret), std::string::npos);
  EXPECT_EQ(get_setting("smtp.email").value(), "desk@example.my");  // plain settings still read
  // The page gets the mask for an unreadable secret rather than an error.
  EXPECT_EQ(setting_for_page("stability.key").value(), kSecretMask);
}

TEST(Settings, ASecretThatCannotBeSealedIsNotStoredAtAll) {
  DataSandbox sandbox;
  // A file where the installation folder should be: no key file can be made.
  std::filesystem::create_directories(sandbox.root() / "data");
  // A plain file sits where the installation folder would go, so no key file can be created.
  std::ofstream(sandbox.root() / "data" / "orvelline_modular") << "in the way";
  auto set = set_setting("groq.key", "gsk_never_in_clear");
  ASSERT_FALSE(set);
  EXPECT_TRUE(set.error().display().starts_with(
      "the value of setting 'groq.key' was not stored: it cannot be protected: key file "))
      << set.error().display();
  // The refused secret was neither stored in the clear nor audited.
  EXPECT_EQ(get_setting("groq.key").value(), std::nullopt);
  EXPECT_TRUE(list_audit_trails({}).value().empty());
}

TEST(SettingsForThePage, MasksSecretsAndIgnoresTheMaskSentBack) {
  DataSandbox sandbox;
  ASSERT_TRUE(set_setting("smtp.email", "desk@example.my"));
  ASSERT_TRUE(set_setting("smtp.app_password", "abcd efgh ijkl"));
  // An empty secret is stored as empty, and the page may see that.
  ASSERT_TRUE(set_setting("hf.token", ""));

  struct Case {
    const char* key;
    std::optional<std::string> page;
  };
  const Case cases[] = {
      {"smtp.email", "desk@example.my"},
      {"smtp.app_password", std::string(kSecretMask)},
      {"hf.token", ""},            // set empty: the page may know it is empty
      {"groq.key", std::nullopt},  // never set
      {"nothing.here", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(setting_for_page(c.key).value(), c.page);
  }

  // Counts audit rows, to show that an ignored mask writes none.
  const auto audit_rows = [] { return list_audit_trails({}).value().size(); };
  const auto before = audit_rows();
  // The mask sent back for a secret means unchanged: the value stays and no row is written.
  ASSERT_TRUE(set_setting_from_page("smtp.app_password", kSecretMask));
  EXPECT_EQ(get_setting("smtp.app_password").value(), "abcd efgh ijkl");
  EXPECT_EQ(audit_rows(), before);

  // The mask is an ordinary value for a key that is not secret.
  ASSERT_TRUE(set_setting_from_page("smtp.email", kSecretMask));
  EXPECT_EQ(get_setting("smtp.email").value(), std::string(kSecretMask));
  // An empty string is a real change that clears the secret. Together with the mask stored on
  // smtp.email, that makes two audited changes.
  ASSERT_TRUE(set_setting_from_page("smtp.app_password", ""));
  EXPECT_EQ(get_setting("smtp.app_password").value(), "");
  EXPECT_EQ(audit_rows(), before + 2);
}

TEST(Settings, ADemoPasswordObeysTheAccountPasswordRule) {
  DataSandbox sandbox;
  struct Case {
    const char* key;
    const char* value;
    bool stored;
  };
  // Demo account passwords need at least 6 characters, and spaces count: five spaces fail, "pw
  // pw" (6) passes. smtp.app_password has no such rule.
  const Case cases[] = {
      {"demo.admin_password", "", false},
      {"demo.admin_password", "12345", false},
      {"demo.user_password", "     ", false},
      {"demo.admin_password", "123456", true},
      {"demo.user_password", "pw  pw", true},
      {"smtp.app_password", "123", true},  // no account's password
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    auto set = set_setting_from_page(c.key, c.value);
    ASSERT_EQ(set.has_value(), c.stored);
    if (c.stored) {
      EXPECT_EQ(get_setting(c.key).value(), c.value);
    } else {
      EXPECT_EQ(set.error().display(), "password must be at least 6 characters");
    }
  }
  // A refused value changed nothing: the last accepted ones remain, and only
  // they were recorded.
  EXPECT_EQ(get_setting("demo.admin_password").value(), "123456");
  // The three accepted values wrote three rows; the refused ones wrote none.
  EXPECT_EQ(list_audit_trails({}).value().size(), 3u);
}

TEST(Settings, AFailedAuditWriteFailsTheChangeButKeepsTheValue) {
  DataSandbox sandbox;
  {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn);
    // A trigger aborts every audit insert, so the audit step fails after the value has been
    // written.
    ASSERT_TRUE(conn->exec("CREATE TRIGGER block_audit BEFORE INSERT ON audit_trails "
                           "BEGIN SELECT RAISE(ABORT, 'audit trail is closed'); END;"));
  }
  auto set = set_setting("smtp.email", "desk@example.my");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().display(), "sqlite error: audit trail is closed");
  // The value write is not undone by the failed audit.
  EXPECT_EQ(get_setting("smtp.email").value(), "desk@example.my");
}

}  // namespace
}  // namespace orv::auth
