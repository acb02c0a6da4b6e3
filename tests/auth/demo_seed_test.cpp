/*
 * Tests for seed_demo_data, which builds a demo practice of firms, users, firm roles, clients,
 * documents and filing deadlines, and refuses to run until both demo password settings hold a
 * value. The DemoSeed fixture opens one connection in SetUp; tests use it with sql_texts, sql_int
 * and sql_exec to inspect and hand-edit tables, while seeding and settings go through the module
 * functions. table_counts gives a one-line fingerprint of row counts to compare before and after a
 * run. The tests cover refusal without passwords, the exact first-run contents, agreement between
 * stored document types and the intake classifier, and a second run that adds nothing and leaves
 * edits alone.
 */
#include "modules/auth/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/auth/auth_db.h"
#include "modules/auth/settings.h"
#include "modules/auth/sign_in.h"
#include "modules/intake/classify.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::auth {
namespace {

using namespace test;

// Row counts of every table the seeding writes, in one text.
std::string table_counts(db::Connection& conn) {
  std::string out;
  for (const char* table : {"firms", "users", "firm_roles", "clients", "documents", "filing_deadlines",
                            "audit_trails"}) {
    // Every entry ends with a space, including the last, which is why the expected strings end
    // with one.
    out += std::string(table) + "=" + std::to_string(sql_int(conn, std::string("SELECT COUNT(*) FROM ") + table)) + " ";
  }
  return out;
}

class DemoSeed : public ::testing::Test {
 protected:
  // Opening in SetUp creates the schema before a test body runs; a failed open stops the test
  // there.
  void SetUp() override {
    auto conn = open_auth_db();
    ASSERT_TRUE(conn) << conn.error().display();
    conn_.emplace(std::move(*conn));
  }

  void set_passwords(const char* admin, const char* user) {
    ASSERT_TRUE(set_setting(kDemoAdminPasswordKey, admin));
    ASSERT_TRUE(set_setting(kDemoUserPasswordKey, user));
  }

  // value_or gives a zeroed SeedSummary on failure, so the caller's count checks fail as well as
  // the EXPECT here.
  SeedSummary seed() {
    auto summary = seed_demo_data();
    EXPECT_TRUE(summary) << summary.error().display();
    return summary.value_or(SeedSummary{});
  }

  // Declared before conn_, so the sandbox is set up before the connection opens and torn down
  // after it closes.
  DataSandbox sandbox_;
  std::optional<db::Connection> conn_;
};

TEST_F(DemoSeed, WritesNothingWhileADemoPasswordIsMissing) {
  // With only the admin password set, the error must name the missing user password key.
  ASSERT_TRUE(set_setting(kDemoAdminPasswordKey, "admin-pass"));
  auto unset = seed_demo_data();
  ASSERT_FALSE(unset);
  EXPECT_NE(unset.error().display().find("demo.user_password"), std::string::npos) << unset.error().display();

  ASSERT_TRUE(set_setting(kDemoUserPasswordKey, "user-pass"));
  // An empty value (stored before demo passwords had a minimum length).
  sql_exec(*conn_, "UPDATE app_settings SET value = '' WHERE key = 'demo.admin_password'");
  auto empty = seed_demo_data();
  ASSERT_FALSE(empty);
  EXPECT_NE(empty.error().display().find("demo.admin_password"), std::string::npos) << empty.error().display();

  // The two audit rows come from the set_setting calls; the refused runs wrote no other rows.
  EXPECT_EQ(table_counts(*conn_),
            "firms=0 users=0 firm_roles=0 clients=0 documents=0 filing_deadlines=0 audit_trails=2 ");
}

TEST_F(DemoSeed, FirstRunBuildsTheWholeDemoPractice) {
  // The admin password has an inner and a trailing space; login below uses it exactly as stored.
  set_passwords("admin pass ", "user-pass");
  const auto summary = seed();
  EXPECT_EQ(summary.firms, 2u);
  EXPECT_EQ(summary.users, 5u);
  // The two settings rows are the only audit rows: seeding writes none.
  EXPECT_EQ(table_counts(*conn_),
            "firms=2 users=5 firm_roles=6 clients=4 documents=13 filing_deadlines=3 audit_trails=2 ");

  // Four staff accounts sit in Trial Audit Firm and the client account in the other firm; none
  // gets an email.
  EXPECT_EQ(sql_texts(*conn_, "SELECT u.username || '|' || u.display_name || '|' || u.role || '|' || f.name || '|' "
                              "|| quote(u.email) FROM users u JOIN firms f ON f.id = u.firm_id ORDER BY u.id"),
            (std::vector<std::string>{
                "admin|System Admin|admin|Trial Audit Firm|NULL",
                "accountant|Demo Accountant|accountant|Trial Audit Firm|NULL",
                "auditor|Demo Auditor|auditor|Trial Audit Firm|NULL",
                "secretary|Demo Secretary|secretary|Trial Audit Firm|NULL",
                "client|Gamma Electrical Engineering|client|Example Advisory Sdn Bhd|NULL",
            }));
  // Accountant, auditor and secretary each get a role in both firms, 6 rows in all; admin and
  // client get none.
  EXPECT_EQ(sql_texts(*conn_, "SELECT f.name || '|' || u.username || '|' || r.role FROM firm_roles r "
                              "JOIN firms f ON f.id = r.firm_id JOIN users u ON u.id = r.user_id ORDER BY r.id"),
            (std::vector<std::string>{
                "Trial Audit Firm|accountant|accountant", "Trial Audit Firm|auditor|auditor",
                "Trial Audit Firm|secretary|secretary", "Example Advisory Sdn Bhd|accountant|accountant",
                "Example Advisory Sdn Bhd|auditor|auditor", "Example Advisory Sdn Bhd|secretary|secretary"}));
  // Only Gamma is linked to a login, the client user; the other clients show '-' through the LEFT
  // JOIN.
  EXPECT_EQ(sql_texts(*conn_, "SELECT c.name || '|' || c.registration_no || '|' || c.entity_type || '|' || f.name "
                              "|| '|' || c.fye || '|' || quote(c.email) || '|' || c.status || '|' || "
                              "ifnull(u.username, '-') FROM clients c JOIN firms f ON f.id = c.firm_id "
                              "LEFT JOIN users u ON u.id = c.linked_user_id ORDER BY c.id"),
            (std::vector<std::string>{
                "Alpha Sdn Bhd|201001010123|Sdn Bhd|Trial Audit Firm|2025-12-31|'alpha@example.com'|active|-",
                "Beta Trading|202101020456|Sole Proprietorship|Trial Audit Firm|2025-06-30|NULL|incomplete|-",
                "Gamma Electrical Engineering|201701045678|Sdn Bhd|Example Advisory Sdn Bhd|2025-12-31|NULL|active|"
                "client",
                "Delta Green Sdn Bhd|201902030789|Sdn Bhd|Example Advisory Sdn Bhd|2025-12-31|NULL|incomplete|-"}));
  // Only Gamma gets filing deadlines, all pending.
  EXPECT_EQ(sql_texts(*conn_, "SELECT c.name || '|' || d.filing_type || '|' || d.due_date || '|' || d.status "
                              "FROM filing_deadlines d JOIN clients c ON c.id = d.client_id ORDER BY d.id"),
            (std::vector<std::string>{"Gamma Electrical Engineering|ssm_annual_return|2026-06-30|pending",
                                      "Gamma Electrical Engineering|lhdn_tax|2026-08-31|pending",
                                      "Gamma Electrical Engineering|epf_socso|2026-01-15|pending"}));

  // Each password opens its own accounts.
  EXPECT_TRUE(login("admin", "admin pass "));
  EXPECT_TRUE(login("client", "user-pass"));
  // The auditor is a staff account and takes the user password, so the admin password is refused
  // for it.
  EXPECT_FALSE(login("auditor", "admin pass "));
}

TEST_F(DemoSeed, DocumentsCarryTheTypesTheClassifierGives) {
  set_passwords("admin-pass", "user-pass");
  seed();
  const std::vector<std::string> expected = {
      "Alpha Sdn Bhd|Alpha-Trial-Balance.pdf|pdf|financial_statements|financials",
      "Alpha Sdn Bhd|Alpha-Annual-Return-SSM.pdf|pdf|ssm_annual_return|governance",
      "Alpha Sdn Bhd|Alpha-Tax-CP204.pdf|pdf|tax_filings|tax",
      "Alpha Sdn Bhd|Alpha-EPF-Payroll.xlsx|excel|payroll|payroll",
      "Alpha Sdn Bhd|Alpha-SSM-Resolution.pdf|pdf|governance_docs|governance",
      "Beta Trading|Beta-Trial-Balance.xlsx|excel|financial_statements|financials",
      "Beta Trading|Beta-EPF.xlsx|excel|payroll|payroll",
      "Gamma Electrical Engineering|Gamma-TB.pdf|pdf|financial_statements|financials",
      "Gamma Electrical Engineering|Gamma-Annual-Return-SSM.pdf|pdf|ssm_annual_return|governance",
      "Gamma Electrical Engineering|Gamma-Tax-CP204.pdf|pdf|tax_filings|tax",
      "Gamma Electrical Engineering|Gamma-EPF.pdf|pdf|payroll|payroll",
      "Gamma Electrical Engineering|Gamma-SSM-Registers.pdf|pdf|governance_docs|governance",
      "Delta Green Sdn Bhd|DeltaGreen-Tax-CP204.pdf|pdf|tax_filings|tax",
  };
  EXPECT_EQ(sql_texts(*conn_, "SELECT c.name || '|' || d.file_name || '|' || d.file_kind || '|' || d.doc_type || "
                              "'|' || d.category FROM documents d JOIN clients c ON c.id = d.client_id ORDER BY d.id"),
            expected);
  // Each seeded file name, passed to intake::classify_doc_type with empty text, must give back the
  // doc_type stored for it.
  for (const auto& row : sql_texts(*conn_, "SELECT file_name || '|' || doc_type FROM documents")) {
    const auto bar = row.find('|');
    EXPECT_EQ(intake::classify_doc_type(row.substr(0, bar), ""), row.substr(bar + 1)) << row;
  }
  // Seeded documents have no stored file, uploader or OCR text.
  EXPECT_EQ(sql_int(*conn_, "SELECT COUNT(*) FROM documents WHERE stored_path IS NOT NULL OR uploaded_by IS NOT "
                            "NULL OR ocr_text IS NOT NULL"),
            0);
}

TEST_F(DemoSeed, SecondRunInsertsNoUserAndKeepsHandEditedRows) {
  // An administrator made "accountant" before the demo existed.
  sql_exec(*conn_, "INSERT INTO users (username, password_hash, display_name, role) "
                   "VALUES ('accountant', 'kept-hash', 'Real Accountant', 'auditor')");
  set_passwords("admin-pass", "user-pass");
  // The existing "accountant" user is not inserted again, so only 4 of the 5 demo users are
  // created.
  EXPECT_EQ(seed().users, 4u);

  // Hand edits to deadlines, documents, client status and links, and a display name; the second
  // run must keep or restore exactly what the checks below expect.
  sql_exec(*conn_,
           "UPDATE filing_deadlines SET due_date = '2026-07-01' WHERE filing_type = 'lhdn_tax';"
           "DELETE FROM documents WHERE client_id = (SELECT id FROM clients WHERE name = 'Alpha Sdn Bhd');"
           "INSERT INTO documents (client_id, file_name, file_kind) "
           "SELECT id, 'own-upload.pdf', 'pdf' FROM clients WHERE name = 'Alpha Sdn Bhd';"
           "UPDATE clients SET status = 'draft' WHERE name = 'Alpha Sdn Bhd';"
           "UPDATE clients SET linked_user_id = NULL;"
           "UPDATE users SET display_name = 'Renamed Admin' WHERE username = 'admin';");
  const auto before = table_counts(*conn_);

  const auto second = seed();
  EXPECT_EQ(second.firms, 2u);
  // firms still reports 2 while users reports 0, and the table counts stay the same.
  EXPECT_EQ(second.users, 0u);
  EXPECT_EQ(table_counts(*conn_), before);
  EXPECT_EQ(sql_texts(*conn_, "SELECT due_date FROM filing_deadlines WHERE filing_type = 'lhdn_tax'"),
            std::vector<std::string>{"2026-07-01"});
  EXPECT_EQ(sql_texts(*conn_, "SELECT c.status || '|' || d.file_name FROM clients c JOIN documents d "
                              "ON d.client_id = c.id WHERE c.name = 'Alpha Sdn Bhd'"),
            std::vector<std::string>{"draft|own-upload.pdf"});
  EXPECT_EQ(sql_texts(*conn_, "SELECT display_name FROM users WHERE username = 'admin'"),
            std::vector<std::string>{"Renamed Admin"});
  // The earlier accountant keeps its account and still gets both firm roles;
  // the client login is linked again.
  EXPECT_EQ(sql_texts(*conn_, "SELECT u.password_hash || '|' || u.display_name || '|' || u.role || '|' || "
                              "quote(u.firm_id) || '|' || (SELECT COUNT(*) FROM firm_roles r WHERE r.user_id = u.id "
                              "AND r.role = 'accountant') FROM users u WHERE u.username = 'accountant'"),
            std::vector<std::string>{"kept-hash|Real Accountant|auditor|NULL|2"});
  // The link cleared above is set again, so Gamma points at the client login once more.
  EXPECT_EQ(sql_texts(*conn_, "SELECT c.name FROM clients c JOIN users u ON u.id = c.linked_user_id "
                              "WHERE u.username = 'client'"),
            std::vector<std::string>{"Gamma Electrical Engineering"});
}

}  // namespace
}  // namespace orv::auth
