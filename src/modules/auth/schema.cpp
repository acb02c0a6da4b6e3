/*
 * Brings the main database up to the current schema each time a file is opened. apply_schema turns
 * on foreign keys for the connection, then returns at once when user_version still equals SQLite's
 * schema cookie. Otherwise it runs the whole creation script, then walks kMigrations in order,
 * adding any column a table lacks and creating each migration's index. Last, it tries to stamp the
 * file. The stamp is written only when one query counts every expected table, index and migrated
 * column and finds all 39, so a file that is only partly upgraded is checked again on its next
 * open. Every step uses the caller's connection, and the busy timeout is changed only while the
 * stamp is attempted.
 */
#include "modules/auth/schema.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::auth {
namespace {

// Pragma, fourteen tables and eleven indexes, in this order. A table that
// exists already is left unchanged; only the migrations below alter tables.
constexpr std::string_view kSchema = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS firms (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  display_name TEXT NOT NULL,
  email TEXT,
  role TEXT NOT NULL CHECK (role IN ('admin','accountant','auditor','secretary','client')),
  firm_id INTEGER REFERENCES firms(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_users_role ON users(role);
CREATE TABLE IF NOT EXISTS audit_trails (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  username TEXT,
  action TEXT NOT NULL,
  detail TEXT,
  role TEXT,
  role_id INTEGER REFERENCES firm_roles(id) ON DELETE SET NULL,
  firm_id INTEGER REFERENCES firms(id) ON DELETE SET NULL,
  client_id INTEGER REFERENCES clients(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_trails_when ON audit_trails(created_at);
CREATE TABLE IF NOT EXISTS clients (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  registration_no TEXT,
  entity_type TEXT,
  fye TEXT,
  email TEXT,
  status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  released_at TEXT,
  released_by INTEGER REFERENCES users(id) ON DELETE SET NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS ux_clients_firm_name ON clients(firm_id, name);
CREATE TABLE IF NOT EXISTS documents (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  uploaded_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  file_name TEXT NOT NULL,
  file_kind TEXT NOT NULL,
  stored_path TEXT,
  ocr_text TEXT,
  category TEXT,
  doc_type TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_documents_client ON documents(client_id);
CREATE TABLE IF NOT EXISTS sign_offs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  auditor_user_id INTEGER NOT NULL REFERENCES users(id),
  ledger_path TEXT,
  note TEXT,
  signed_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_signoffs_client ON sign_offs(client_id);
CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY,
  value TEXT
);
CREATE TABLE IF NOT EXISTS filings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  filing_type TEXT NOT NULL CHECK (filing_type IN ('ssm_annual_return','lhdn_tax','epf_socso')),
  status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft','submitted','confirmed')),
  payload TEXT NOT NULL DEFAULT '{}',
  submitted_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  submitted_at TEXT,
  confirmed_at TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_filings_client ON filings(client_id);
CREATE TABLE IF NOT EXISTS governance_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  record_type TEXT NOT NULL CHECK (record_type IN ('director','resolution','share_allotment','register')),
  title TEXT NOT NULL,
  detail TEXT,
  effective_date TEXT,
  updated_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_governance_client ON governance_records(client_id);
CREATE TABLE IF NOT EXISTS filing_deadlines (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id INTEGER NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  filing_type TEXT NOT NULL,
  due_date TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE(client_id, filing_type)
);
CREATE INDEX IF NOT EXISTS idx_deadlines_client ON filing_deadlines(client_id);
CREATE TABLE IF NOT EXISTS email_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id INTEGER REFERENCES clients(id) ON DELETE SET NULL,
  email_type TEXT NOT NULL,
  recipient TEXT,
  subject TEXT,
  status TEXT NOT NULL,
  detail TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_email_logs_client ON email_logs(client_id);
CREATE TABLE IF NOT EXISTS firm_roles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  firm_id INTEGER NOT NULL REFERENCES firms(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('accountant','auditor','secretary')),
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE(firm_id, user_id, role)
);
CREATE INDEX IF NOT EXISTS idx_firm_roles_firm ON firm_roles(firm_id);
CREATE INDEX IF NOT EXISTS idx_firm_roles_user ON firm_roles(user_id);
CREATE TABLE IF NOT EXISTS client_reviews (
  client_id INTEGER PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
  entity_override TEXT,
  note TEXT,
  item_overrides TEXT NOT NULL DEFAULT '{}',
  preview_confirmed_at TEXT,
  compliance_validated_at TEXT,
  updated_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS financial_summary (
  client_id INTEGER PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
  revenue_cents INTEGER NOT NULL DEFAULT 0,
  expenses_cents INTEGER NOT NULL DEFAULT 0,
  net_cents INTEGER NOT NULL DEFAULT 0,
  cash_cents INTEGER NOT NULL DEFAULT 0,
  retained_earnings_cents INTEGER NOT NULL DEFAULT 0,
  last_year_revenue_cents INTEGER NOT NULL DEFAULT 0,
  last_year_expenses_cents INTEGER NOT NULL DEFAULT 0,
  last_year_net_cents INTEGER NOT NULL DEFAULT 0,
  updated_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)sql";

// One column upgrade for a file whose table predates the column. count_query must answer a single
// integer, which is 0 when the column is absent. add_columns may hold several ALTER statements,
// and all of them are skipped once the counted column exists, so the columns of one entry are
// assumed to arrive together.
struct Migration {
  std::string_view count_query;  // counts the column in the table's column list
  std::string_view add_columns;  // run as one batch when the count is 0
  std::string_view index;        // created every time when present (IF NOT EXISTS)
};

// Entries run in array order, and each index runs after its own columns. On a fresh file the
// script already made every column, so each count is 1 and only the index statements run. Adjacent
// string literals join the two ALTERs of the released_at and preview_confirmed_at entries into one
// text.
constexpr std::array<Migration, 10> kMigrations{{
    {"SELECT COUNT(*) FROM pragma_table_info('clients') WHERE name = 'linked_user_id'",
     "ALTER TABLE clients ADD COLUMN linked_user_id INTEGER REFERENCES users(id) ON DELETE SET NULL;",
     "CREATE INDEX IF NOT EXISTS idx_clients_linked_user ON clients(linked_user_id);"},
    {"SELECT COUNT(*) FROM pragma_table_info('audit_trails') WHERE name = 'client_id'",
     "ALTER TABLE audit_trails ADD COLUMN client_id INTEGER REFERENCES clients(id) ON DELETE SET NULL;",
     "CREATE INDEX IF NOT EXISTS idx_trails_client ON audit_trails(client_id);"},
    {"SELECT COUNT(*) FROM pragma_table_info('audit_trails') WHERE name = 'role'",
     "ALTER TABLE audit_trails ADD COLUMN role TEXT;",
     {}},
    {"SELECT COUNT(*) FROM pragma_table_info('audit_trails') WHERE name = 'role_id'",
     "ALTER TABLE audit_trails ADD COLUMN role_id INTEGER REFERENCES firm_roles(id) ON DELETE SET NULL;",
     {}},
    {"SELECT COUNT(*) FROM pragma_table_info('audit_trails') WHERE name = 'firm_id'",
     "ALTER TABLE audit_trails ADD COLUMN firm_id INTEGER REFERENCES firms(id) ON DELETE SET NULL;",
     "CREATE INDEX IF NOT EXISTS idx_trails_firm ON audit_trails(firm_id);"},
    {"SELECT COUNT(*) FROM pragma_table_info('documents') WHERE name = 'category'",
     "ALTER TABLE documents ADD COLUMN category TEXT;",
     {}},
    {"SELECT COUNT(*) FROM pragma_table_info('documents') WHERE name = 'doc_type'",
     "ALTER TABLE documents ADD COLUMN doc_type TEXT;",
     {}},
    {"SELECT COUNT(*) FROM pragma_table_info('clients') WHERE name = 'released_at'",
     "ALTER TABLE clients ADD COLUMN released_at TEXT;"
     "ALTER TABLE clients ADD COLUMN released_by INTEGER REFERENCES users(id) ON DELETE SET NULL;",
     "CREATE INDEX IF NOT EXISTS idx_clients_released ON clients(released_at);"},
    {"SELECT COUNT(*) FROM pragma_table_info('client_reviews') WHERE name = 'preview_confirmed_at'",
     "ALTER TABLE client_reviews ADD COLUMN preview_confirmed_at TEXT;"
     "ALTER TABLE client_reviews ADD COLUMN compliance_validated_at TEXT;",
     {}},
    {"SELECT COUNT(*) FROM pragma_table_info('financial_summary') WHERE name = 'last_year_expenses_cents'",
     "ALTER TABLE financial_summary ADD COLUMN last_year_expenses_cents INTEGER NOT NULL DEFAULT 0;",
     {}},
}};

// One statement that counts every table and index of the script and every
// column the migrations look for: all present means the script and the
// migrations have nothing left to do.
constexpr std::string_view kUpToDate = R"sql(
SELECT (SELECT COUNT(*) FROM sqlite_master WHERE
          (type = 'table' AND name IN ('firms', 'users', 'audit_trails', 'clients', 'documents', 'sign_offs',
            'app_settings', 'filings', 'governance_records', 'filing_deadlines', 'email_logs', 'firm_roles',
            'client_reviews', 'financial_summary'))
       OR (type = 'index' AND name IN ('idx_users_role', 'idx_trails_when', 'ux_clients_firm_name',
            'idx_documents_client', 'idx_signoffs_client', 'idx_filings_client', 'idx_governance_client',
            'idx_deadlines_client', 'idx_email_logs_client', 'idx_firm_roles_firm', 'idx_firm_roles_user',
            'idx_clients_linked_user', 'idx_trails_client', 'idx_trails_firm', 'idx_clients_released')))
     + (SELECT COUNT(*) FROM pragma_table_info('clients') WHERE name IN ('linked_user_id', 'released_at'))
     + (SELECT COUNT(*) FROM pragma_table_info('audit_trails') WHERE name IN ('client_id', 'role', 'role_id',
                                                                             'firm_id'))
     + (SELECT COUNT(*) FROM pragma_table_info('documents') WHERE name IN ('category', 'doc_type'))
     + (SELECT COUNT(*) FROM pragma_table_info('client_reviews') WHERE name = 'preview_confirmed_at')
     + (SELECT COUNT(*) FROM pragma_table_info('financial_summary') WHERE name = 'last_year_expenses_cents')
)sql";
// 14 tables, 15 indexes (the script's eleven plus idx_clients_linked_user, idx_trails_client,
// idx_trails_firm and idx_clients_released from the migrations) and 10 columns (clients 2,
// audit_trails 4, documents 2, client_reviews 1, financial_summary 1). Adding a table, an index or
// a migration means updating both kUpToDate and this sum.
constexpr std::int64_t kUpToDateCount = 14 + 15 + 10;

db::DbResult<std::int64_t> pragma_value(db::Connection& conn, std::string_view pragma) {
  return db::query_one(conn, pragma, [](const db::Statement& row) { return row.get_int(0); });
}

// The file remembers that its schema was found complete by keeping SQLite's
// schema cookie, which SQLite changes on every schema change by anyone, in
// user_version. Reading both is a header read; it spares every open the
// schema parse and some forty statements. Best effort: when the stamp cannot be
// written at once (another writer, a read-only file), the next open checks again.
bool stamped_up_to_date(db::Connection& conn) {
  auto stamp = pragma_value(conn, "PRAGMA user_version");
  auto cookie = pragma_value(conn, "PRAGMA schema_version");
  // If either read fails the check is false, which only sends the open down the full path. A new
  // empty file has both values at 0, so the nonzero cookie test keeps an unstamped empty file from
  // passing. Any later schema change moves the cookie past the stored stamp, the two differ, and
  // the full path runs.
  return stamp && cookie && *cookie != 0 && *stamp == *cookie;
}

// Tries to record the current cookie in user_version without waiting. With the busy timeout at 0,
// a locked file makes BEGIN fail at once and the open goes on unstamped.
void stamp_if_up_to_date(db::Connection& conn) {
  sqlite3_busy_timeout(conn.handle(), 0);
  // BEGIN IMMEDIATE takes the write lock before the count, so no other connection can change the
  // schema between the count, the cookie read and the stamp.
  if (conn.exec("BEGIN IMMEDIATE;")) {
    auto present = pragma_value(conn, kUpToDate);
    auto cookie = pragma_value(conn, "PRAGMA schema_version");
    // The stamp is written only when all 39 objects are present and the cookie was read. A failed
    // count, a short count or a failed write leaves user_version as it was.
    if (present && *present == kUpToDateCount && cookie) {
      (void)conn.exec("PRAGMA user_version = " + std::to_string(*cookie) + ";");
    }
    // A transaction left open would swallow the caller's statements.
    if (!conn.exec("COMMIT;")) (void)conn.exec("ROLLBACK;");
  }
  // Restores the normal timeout on every path, including when BEGIN failed.
  sqlite3_busy_timeout(conn.handle(), db::kBusyTimeoutMs);
}

}  // namespace

// Returns the first SQLite error it meets. A failure of the stamp is never reported, because the
// schema is already in place by then.
db::DbResult<void> apply_schema(db::Connection& conn) {
  // Per connection, and only outside a transaction.
  if (auto fk = conn.exec("PRAGMA foreign_keys = ON;"); !fk) return fk;
  if (stamped_up_to_date(conn)) return {};

  if (auto done = conn.exec(kSchema); !done) return done;
  for (const auto& step : kMigrations) {
    auto count =
        db::query_one(conn, step.count_query, [](const db::Statement& row) { return row.get_int(0); });
    if (!count) return unexpected(count.error());
    // A count of 0 means the table lacks the column. The ALTERs run only then, because SQLite
    // rejects adding a column that already exists.
    if (*count == 0) {
      if (auto added = conn.exec(step.add_columns); !added) return added;
    }
    // Entries without an index hold an empty view and are skipped. The others run every time and
    // do nothing when the index already exists.
    if (!step.index.empty()) {
      if (auto indexed = conn.exec(step.index); !indexed) return indexed;
    }
  }
  // Reached only when the script and every migration succeeded.
  stamp_if_up_to_date(conn);
  return {};
}

}  // namespace orv::auth
