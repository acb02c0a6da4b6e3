/*
 * Tests for open_auth_db and auth_db_path: where the database file lives, the permissions of its
 * folder, file and journal, the schema a new file gets, how an old or altered file is brought up
 * to date, and foreign-key enforcement. Each test runs inside a DataSandbox whose environment,
 * ORVELLINE_AUTH_DIR included, decides the path. The helpers texts, count and schema_dump read
 * one-column results so that schemas and rows can be compared as plain strings. Several tests open
 * the file twice. They check that a second open changes nothing, that it recreates dropped
 * objects, and that it migrates an old layout without losing rows.
 */
#include "modules/auth/auth_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using test::DataSandbox;

// On a query error this records a test failure and returns an empty vector, so the caller's
// comparison fails too instead of the test crashing.
std::vector<std::string> texts(db::Connection& conn, const std::string& sql) {
  auto rows = db::query_all(conn, sql, [](const db::Statement& row) { return row.get_text(0); });
  EXPECT_TRUE(rows) << rows.error().message;
  return rows ? *rows : std::vector<std::string>{};
}

// Returns −1 on error, a value no expected count uses.
std::int64_t count(db::Connection& conn, const std::string& sql) {
  auto n = db::query_one(conn, sql, [](const db::Statement& row) { return row.get_int(0); });
  EXPECT_TRUE(n) << n.error().message;
  return n ? *n : -1;
}

// Ordering by type and name makes the dump independent of creation order. ifnull covers SQLite's
// automatic indexes, whose sql column is NULL.
std::string schema_dump(db::Connection& conn) {
  std::string all;
  for (const auto& sql :
       texts(conn, "SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master "
                   "ORDER BY type, name")) {
    all += sql + "\n";
  }
  return all;
}

// Password hashes and client data are for this account only: new folders
// 0700, the database file 0600 (an older, wider one is tightened), and the
// journal SQLite writes beside it alike.
TEST(OpenAuthDb, TheFolderAndTheDatabaseArePrivate) {
  namespace fs = std::filesystem;
  DataSandbox sandbox;
  const auto nested = sandbox.root() / "new" / "auth";
  sandbox.env().set("ORVELLINE_AUTH_DIR", nested.string());
  // The mask strips setuid, setgid and sticky bits so only the rwx bits are compared.
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  const auto rw = fs::perms::owner_read | fs::perms::owner_write;
  {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn) << conn.error().display();
    // The -journal file exists only while a write transaction is open, so its mode is checked
    // before COMMIT.
    ASSERT_TRUE(conn->exec("BEGIN; CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    EXPECT_EQ(mode(nested / "auth.db-journal"), rw);
    ASSERT_TRUE(conn->exec("COMMIT"));
  }
  // The intermediate "new" folder that open creates is also owner-only.
  EXPECT_EQ(mode(sandbox.root() / "new"), fs::perms::owner_all);
  EXPECT_EQ(mode(nested), fs::perms::owner_all);
  EXPECT_EQ(mode(nested / "auth.db"), rw);

  // Widens the file to group and others read; the next open must narrow it back to owner read and
  // write.
  fs::permissions(nested / "auth.db", fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  ASSERT_TRUE(open_auth_db());
  EXPECT_EQ(mode(nested / "auth.db"), rw);
}

TEST(OpenAuthDb, NewFileGetsEveryTableIndexAndMigratedColumn) {
  DataSandbox sandbox;
  auto conn = open_auth_db();
  ASSERT_TRUE(conn) << conn.error().display();
  EXPECT_TRUE(std::filesystem::exists(sandbox.auth_dir() / "auth.db"));

  // sqlite_sequence is left out because SQLite adds it for AUTOINCREMENT tables rather than the
  // schema creating it; 14 tables are expected.
  EXPECT_EQ(
      texts(*conn, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
                   "ORDER BY name"),
      (std::vector<std::string>{"app_settings", "audit_trails", "client_reviews", "clients", "documents",
                                "email_logs", "filing_deadlines", "filings", "financial_summary",
                                "firm_roles", "firms", "governance_records", "sign_offs", "users"}));
  // Names starting with sqlite_ are SQLite's automatic unique-constraint indexes and are left out;
  // 15 named indexes are expected.
  EXPECT_EQ(texts(*conn, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                         "ORDER BY name"),
            (std::vector<std::string>{
                "idx_clients_linked_user", "idx_clients_released", "idx_deadlines_client",
                "idx_documents_client", "idx_email_logs_client", "idx_filings_client", "idx_firm_roles_firm",
                "idx_firm_roles_user", "idx_governance_client", "idx_signoffs_client", "idx_trails_client",
                "idx_trails_firm", "idx_trails_when", "idx_users_role", "ux_clients_firm_name"}));
  // In a new file, the column with the highest cid in clients is linked_user_id.
  EXPECT_EQ(texts(*conn, "SELECT name FROM pragma_table_info('clients') ORDER BY cid DESC LIMIT 1"),
            std::vector<std::string>{"linked_user_id"});
  // A new file has no settings rows.
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM app_settings"), 0);
}

TEST(OpenAuthDb, SecondOpenChangesNothing) {
  DataSandbox sandbox;
  std::string first;
  {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn) << conn.error().display();
    first = schema_dump(*conn);
  }
  auto again = open_auth_db();
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(schema_dump(*again), first);
}

TEST(OpenAuthDb, RepairsASchemaChangedBehindItsBack) {
  DataSandbox sandbox;
  ASSERT_TRUE(open_auth_db());
  {
    // A raw db::Connection goes around open_auth_db, so the schema can be damaged without being
    // repaired.
    auto raw = db::Connection::open(auth_db_path().string());
    ASSERT_TRUE(raw);
    ASSERT_TRUE(raw->exec("DROP INDEX idx_trails_firm; DROP TABLE email_logs;"));
  }
  auto conn = open_auth_db();
  ASSERT_TRUE(conn) << conn.error().display();
  // Dropping email_logs also dropped its index, so all three objects must come back for the count
  // to reach 3.
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('idx_trails_firm', 'email_logs', "
                         "'idx_email_logs_client')"),
            3);
}

// The layout of a file written before any of the ten migrated columns existed.
constexpr const char* kOldLayout = R"sql(
CREATE TABLE firms (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL, display_name TEXT NOT NULL, email TEXT, role TEXT NOT NULL,
  firm_id INTEGER REFERENCES firms(id) ON DELETE SET NULL, created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE audit_trails (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, username TEXT,
  action TEXT NOT NULL, detail TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE clients (id INTEGER PRIMARY KEY AUTOINCREMENT, firm_id INTEGER NOT NULL, name TEXT NOT NULL,
  registration_no TEXT, entity_type TEXT, fye TEXT, email TEXT, status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE documents (id INTEGER PRIMARY KEY AUTOINCREMENT, client_id INTEGER NOT NULL,
  uploaded_by INTEGER, file_name TEXT NOT NULL, file_kind TEXT NOT NULL, stored_path TEXT, ocr_text TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE client_reviews (client_id INTEGER PRIMARY KEY, entity_override TEXT, note TEXT,
  item_overrides TEXT NOT NULL DEFAULT '{}', updated_by INTEGER,
  updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE financial_summary (client_id INTEGER PRIMARY KEY, revenue_cents INTEGER NOT NULL DEFAULT 0,
  expenses_cents INTEGER NOT NULL DEFAULT 0, net_cents INTEGER NOT NULL DEFAULT 0,
  cash_cents INTEGER NOT NULL DEFAULT 0, retained_earnings_cents INTEGER NOT NULL DEFAULT 0,
  last_year_revenue_cents INTEGER NOT NULL DEFAULT 0, last_year_net_cents INTEGER NOT NULL DEFAULT 0,
  updated_by INTEGER, updated_at TEXT NOT NULL DEFAULT (datetime('now')));
INSERT INTO firms (id, name) VALUES (1, 'Tan & Co');
INSERT INTO users (id, username, password_hash, display_name, role, firm_id)
  VALUES (7, 'aisyah', 'x', 'Aisyah', 'accountant', 1);
INSERT INTO audit_trails (id, user_id, username, action, detail) VALUES (3, 7, 'aisyah', 'login', 'successful sign-in');
INSERT INTO clients (id, firm_id, name, fye) VALUES (5, 1, 'Kedai Runcit Sdn Bhd', '2025-06-30');
INSERT INTO documents (id, client_id, file_name, file_kind) VALUES (9, 5, 'bank.pdf', 'pdf');
INSERT INTO client_reviews (client_id, note) VALUES (5, 'checked');
INSERT INTO financial_summary (client_id, revenue_cents, last_year_net_cents) VALUES (5, 123456, -500);
)sql";

// Writes kOldLayout through a raw connection, then lets open_auth_db migrate it.
TEST(OpenAuthDb, OldFileGainsEveryColumnAndKeepsItsRows) {
  DataSandbox sandbox;
  std::filesystem::create_directories(sandbox.auth_dir());
  {
    auto old = db::Connection::open((sandbox.auth_dir() / "auth.db").string());
    ASSERT_TRUE(old);
    ASSERT_TRUE(old->exec(kOldLayout));
  }
  auto conn = open_auth_db();
  ASSERT_TRUE(conn) << conn.error().display();

  struct Added {
    const char* table;
    const char* column;
  };
  const Added added[] = {{"clients", "linked_user_id"},
                         {"audit_trails", "client_id"},
                         {"audit_trails", "role"},
                         {"audit_trails", "role_id"},
                         {"audit_trails", "firm_id"},
                         {"documents", "category"},
                         {"documents", "doc_type"},
                         {"clients", "released_at"},
                         {"clients", "released_by"},
                         {"client_reviews", "preview_confirmed_at"},
                         {"client_reviews", "compliance_validated_at"},
                         {"financial_summary", "last_year_expenses_cents"}};
  for (const auto& a : added) {
    SCOPED_TRACE(std::string(a.table) + "." + a.column);
    EXPECT_EQ(count(*conn, std::string("SELECT COUNT(*) FROM pragma_table_info('") + a.table +
                               "') WHERE name = '" + a.column + "'"),
              1);
  }
  EXPECT_EQ(
      count(*conn,
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
            "('idx_clients_linked_user', 'idx_trails_client', 'idx_trails_firm', 'idx_clients_released')"),
      4);

  // Existing rows keep their values, and the added client columns are NULL.
  EXPECT_EQ(texts(*conn,
                  "SELECT name || '|' || fye || '|' || quote(linked_user_id) || '|' || quote(released_at) "
                  "|| '|' || quote(released_by) FROM clients"),
            std::vector<std::string>{"Kedai Runcit Sdn Bhd|2025-06-30|NULL|NULL|NULL"});
  EXPECT_EQ(texts(*conn,
                  "SELECT action || '|' || detail || '|' || quote(client_id) || '|' || quote(role) || '|' || "
                  "quote(role_id) || '|' || quote(firm_id) FROM audit_trails"),
            std::vector<std::string>{"login|successful sign-in|NULL|NULL|NULL|NULL"});
  EXPECT_EQ(
      texts(*conn, "SELECT file_name || '|' || quote(category) || '|' || quote(doc_type) FROM documents"),
      std::vector<std::string>{"bank.pdf|NULL|NULL"});
  EXPECT_EQ(texts(*conn, "SELECT note || '|' || quote(preview_confirmed_at) || '|' || "
                         "quote(compliance_validated_at) FROM client_reviews"),
            std::vector<std::string>{"checked|NULL|NULL"});
  // The added last_year_expenses_cents comes back as 0 for the existing row, not NULL.
  EXPECT_EQ(texts(*conn,
                  "SELECT revenue_cents || '|' || last_year_net_cents || '|' || last_year_expenses_cents "
                  "FROM financial_summary"),
            std::vector<std::string>{"123456|-500|0"});
  // Tables the old file lacked come from the schema script.
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                         "('app_settings', 'email_logs', 'firm_roles', 'filings', 'filing_deadlines', "
                         "'governance_records', 'sign_offs')"),
            7);

  // Reopening an already migrated file must leave its schema unchanged; move-assigning closes the
  // first connection.
  const auto migrated = schema_dump(*conn);
  conn = std::move(*open_auth_db());
  EXPECT_EQ(schema_dump(*conn), migrated);
}

TEST(OpenAuthDb, ForeignKeysAreEnforcedOnEveryConnection) {
  DataSandbox sandbox;
  auto conn = open_auth_db();
  ASSERT_TRUE(conn);
  // Neither firm 99 nor user 98 exists, so the insert must be refused on a plain open_auth_db
  // connection.
  auto orphan =
      db::execute(*conn, "INSERT INTO firm_roles (firm_id, user_id, role) VALUES (99, 98, 'auditor')");
  ASSERT_FALSE(orphan);
  // AuthError::db wraps the raw database error and gives the same text record_audit reports.
  EXPECT_EQ(AuthError::db(orphan.error()).display(), "sqlite error: FOREIGN KEY constraint failed");

  // Deleting firm role 3 must not delete or block the audit row that points at it; the check below
  // finds that row with role_id set to NULL.
  ASSERT_TRUE(conn->exec("INSERT INTO firms (id, name) VALUES (1, 'F');"
                         "INSERT INTO users (id, username, password_hash, display_name, role) "
                         "VALUES (2, 'ali', 'h', 'Ali', 'auditor');"
                         "INSERT INTO firm_roles (id, firm_id, user_id, role) VALUES (3, 1, 2, 'auditor');"
                         "INSERT INTO audit_trails (role_id, action) VALUES (3, 'firm_role_assign');"
                         "DELETE FROM firm_roles WHERE id = 3;"));
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM audit_trails WHERE role_id IS NULL"), 1);
}

TEST(AuthDbPath, FollowsTheEnvironment) {
  DataSandbox sandbox;
  const auto nested = sandbox.root() / "a" / "b" / "c";
  sandbox.env().set("ORVELLINE_AUTH_DIR", nested.string());
  EXPECT_EQ(auth_db_path(), nested / "auth.db");
  ASSERT_TRUE(open_auth_db());
  EXPECT_TRUE(std::filesystem::exists(nested / "auth.db"));

  // The path used when ORVELLINE_AUTH_DIR is unset, inside the sandbox.
  const auto default_path = sandbox.root() / "data" / "orvelline_modular" / "auth" / "auth.db";
  sandbox.env().unset("ORVELLINE_AUTH_DIR");
  EXPECT_EQ(auth_db_path(), default_path);
  sandbox.env().set("ORVELLINE_AUTH_DIR", "\xff\xfe");  // not Unicode: counts as unset
  EXPECT_EQ(auth_db_path(), default_path);
  ASSERT_TRUE(open_auth_db());
  EXPECT_TRUE(std::filesystem::exists(default_path));

  // An empty value gives a bare relative "auth.db", with no folder.
  sandbox.env().set("ORVELLINE_AUTH_DIR", "");
  EXPECT_EQ(auth_db_path(), std::filesystem::path("auth.db"));
}

TEST(AuthDbPath, EmptyVariableMeansTheCurrentFolder) {
  DataSandbox sandbox;
  sandbox.env().set("ORVELLINE_AUTH_DIR", "");
  const auto before = std::filesystem::current_path();
  // The working directory is restored before any ASSERT, because a failed ASSERT returns early and
  // would leave later tests in the sandbox folder.
  std::filesystem::current_path(sandbox.root());
  auto conn = open_auth_db();
  std::filesystem::current_path(before);
  ASSERT_TRUE(conn) << conn.error().display();
  EXPECT_TRUE(std::filesystem::exists(sandbox.root() / "auth.db"));
}

TEST(OpenAuthDb, UnopenableFolderIsADatabaseError) {
  DataSandbox sandbox;
  // A regular file stands where a folder is needed, so the database cannot be created below it.
  std::ofstream(sandbox.root() / "blocker") << "a file, not a folder";
  sandbox.env().set("ORVELLINE_AUTH_DIR", (sandbox.root() / "blocker" / "auth").string());
  auto conn = open_auth_db();
  ASSERT_FALSE(conn);
  // The failure is reported as SQLite's open error, not as a separate filesystem error.
  EXPECT_EQ(conn.error().display(), "sqlite error: unable to open database file");
}

}  // namespace
}  // namespace orv::auth
