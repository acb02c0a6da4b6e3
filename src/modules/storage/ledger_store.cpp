/*
 * Keeps one SQLite ledger file per company and four-digit year, holding transaction rows,
 * compliance findings and a frozen flag in ledger_meta. create_ledger_database must run first,
 * because write_validated_batch opens only an existing file. That batch write puts rows and
 * findings in one transaction. freeze_ledger sets the flag, adds triggers that abort writes to
 * both data tables and marks the file read-only. Unfreezing makes the file writable again, then
 * clears the flag and drops the triggers. Creation, batch writes and freezing all refuse a ledger
 * that is already frozen.
 */
#include "modules/storage/ledger_store.h"

#include <array>
#include <chrono>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "core/names.h"
#include "core/text.h"
#include "db/transaction.h"
#include "modules/storage/file_stem.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/read_only.h"

namespace orv::storage {
namespace {

namespace fs = std::filesystem;
using records::BatchSaveResult;
using records::LedgerFreezeResult;
using records::MissingFieldReport;
using records::RawRecord;

// The CHECK constraints make a negative amount, or a severity other than Critical or Warning, fail
// its statement; freezing later switches the journal mode back to DELETE.
constexpr std::string_view kSchema = R"sql(
PRAGMA foreign_keys = ON;
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS transactions_ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  invoice_num TEXT NOT NULL,
  voucher_ref TEXT NOT NULL,
  invoice_date TEXT NOT NULL,
  entry_date TEXT NOT NULL,
  amount_cents INTEGER NOT NULL CHECK (amount_cents >= 0),
  tax_code TEXT NOT NULL,
  lhdn_uuid TEXT,
  sst_registration TEXT,
  coa_account_code TEXT NOT NULL,
  narration TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_ledger_invoice ON transactions_ledger(invoice_num);
CREATE TABLE IF NOT EXISTS compliance_snapshots (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  row_index INTEGER,
  invoice_num TEXT,
  missing_field_name TEXT NOT NULL,
  compliance_reason TEXT NOT NULL,
  severity TEXT NOT NULL CHECK (severity IN ('Critical', 'Warning')),
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_snapshots_severity ON compliance_snapshots(severity);
CREATE TABLE IF NOT EXISTS ledger_meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

// The single ledger_meta key that both the Rust-free code and the triggers read to decide whether
// writes are blocked.
constexpr std::string_view kFrozenKey = "frozen";

struct FreezeTrigger {
  std::string_view name;
  std::string_view event;
  std::string_view table;
};

// There is one trigger per write event on each data table; ledger_meta has none, so the flag
// itself can still be rewritten when unfreezing.
constexpr std::array<FreezeTrigger, 6> kFreezeTriggers{{
    {"trg_block_ledger_insert", "INSERT", "transactions_ledger"},
    {"trg_block_ledger_update", "UPDATE", "transactions_ledger"},
    {"trg_block_ledger_delete", "DELETE", "transactions_ledger"},
    {"trg_block_snapshot_insert", "INSERT", "compliance_snapshots"},
    {"trg_block_snapshot_update", "UPDATE", "compliance_snapshots"},
    {"trg_block_snapshot_delete", "DELETE", "compliance_snapshots"},
}};

// The longest ledger name and the longest file SQLite puts beside it.
static_assert(kMaxCompanyStemBytes + std::string_view("_0000.db-journal").size() <= kMaxFileNameBytes);

// Only ASCII digits count and there is no range check, so "0000" passes and "24" fails.
bool is_four_digit_year(std::string_view year) {
  if (year.size() != 4) return false;
  for (const char c : year) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

unexpected<StorageError> sqlite_error(const db::DbError& error) { return unexpected(StorageError::sqlite(error)); }

unexpected<StorageError> frozen_error(const fs::path& path) {
  return unexpected(StorageError{StorageError::Kind::Frozen, path.string()});
}

unexpected<StorageError> filesystem_error(const std::error_code& ec) {
  return unexpected(StorageError{StorageError::Kind::Filesystem, ec.message()});
}

// Inserts every row through one prepared statement, reset between rows; the first failing insert
// ends the loop and returns its error, so later rows are not tried.
db::DbResult<void> insert_rows(db::Connection& conn, const std::vector<RawRecord>& rows) {
  auto insert = conn.prepare(
      "INSERT INTO transactions_ledger (invoice_num, voucher_ref, invoice_date, entry_date, amount_cents, "
      "tax_code, lhdn_uuid, sst_registration, coa_account_code, narration) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  if (!insert) return unexpected(insert.error());
  for (const auto& row : rows) {
    // The rows outlive each insert: SQLite reads their texts in place.
    using db::kept;
    insert->bind_all(kept(row.invoice_num), kept(row.voucher_ref), kept(row.invoice_date), kept(row.entry_date),
                     row.amount_cents, kept(row.tax_code), kept(row.lhdn_uuid), kept(row.sst_registration),
                     kept(row.coa_account_code), kept(row.narration));
    if (auto done = insert->run(); !done) return done;
    if (auto reset = insert->reset(); !reset) return reset;
  }
  return {};
}

// Works the same way for findings; a severity outside the schema's two values fails here.
db::DbResult<void> insert_findings(db::Connection& conn, const std::vector<MissingFieldReport>& findings) {
  auto insert = conn.prepare(
      "INSERT INTO compliance_snapshots (row_index, invoice_num, missing_field_name, compliance_reason, "
      "severity) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!insert) return unexpected(insert.error());
  for (const auto& finding : findings) {
    // A row index beyond SQLite's integer range cannot name a batch row; it
    // is stored as the largest one rather than wrapping negative.
    const auto row_index = static_cast<std::int64_t>(
        std::min<std::uint64_t>(finding.row_index, std::numeric_limits<std::int64_t>::max()));
    insert->bind_all(row_index, finding.invoice_num, finding.missing_field_name, finding.compliance_reason,
                     finding.severity);
    if (auto done = insert->run(); !done) return done;
    if (auto reset = insert->reset(); !reset) return reset;
  }
  return {};
}

}  // namespace

fs::path ledger_dir() { return platform::env_folder_or("ORVELLINE_LEDGER_DIR", "ledgers"); }

// The company only has to be non-blank after trimming, and the year must trim to four digits:
// "Acme Sdn Bhd" with " 2024 " gives Acme_Sdn_Bhd_2024.db inside ledger_dir.
Result<fs::path, StorageError> ledger_path(std::string_view company, std::string_view year) {
  if (trim(company).empty()) return unexpected(StorageError{StorageError::Kind::EmptyCompany});
  const auto clean_year = trim(year);
  if (!is_four_digit_year(clean_year)) return unexpected(StorageError{StorageError::Kind::FiscalYear});
  const auto dir = ledger_dir();
  // The folder is made on every lookup, including the lookups for batch writes and freezes.
  if (auto ec = platform::create_private_folders(dir)) return filesystem_error(ec);
  return dir / fmt::format("{}_{}.db", company_file_stem(company), clean_year);
}

db::DbResult<bool> ledger_is_frozen(db::Connection& conn) {
  // A file without ledger_meta, such as one just created empty, counts as not frozen instead of
  // failing on a missing table.
  auto has_meta = db::query_one(
      conn, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ledger_meta'",
      [](const db::Statement& s) { return s.get_int(0); });
  if (!has_meta) return unexpected(has_meta.error());
  if (*has_meta == 0) return false;
  auto value = db::query_optional(conn, "SELECT value FROM ledger_meta WHERE key = ?1",
                                  [](const db::Statement& s) { return s.get_text(0); }, kFrozenKey);
  if (!value) return unexpected(value.error());
  // Only the exact text "1" counts as frozen; a missing row or "0" gives false.
  return *value == std::optional<std::string>("1");
}

db::DbResult<void> set_ledger_frozen(db::Connection& conn, bool frozen) {
  // The flag and the triggers change inside one transaction, which commits only after the last
  // trigger statement has succeeded.
  auto tx = db::Transaction::begin(conn);
  if (!tx) return unexpected(tx.error());
  const auto flag = frozen ? "1" : "0";
  // The flag put into the SQL text is one of two constant texts; the upsert adds the row or
  // overwrites its value.
  auto written = db::execute(
      conn,
      fmt::format("INSERT INTO ledger_meta (key, value) VALUES (?1, '{0}') "
                  "ON CONFLICT(key) DO UPDATE SET value = '{0}'",
                  flag),
      kFrozenKey);
  if (!written) return written;
  for (const auto& trigger : kFreezeTriggers) {
    // Freezing creates each trigger only if it is missing; each trigger checks the flag at write
    // time and treats a missing row as '0'. Unfreezing drops the triggers by name.
    const auto sql =
        frozen ? fmt::format("CREATE TRIGGER IF NOT EXISTS {} BEFORE {} ON {} "
                             "WHEN (SELECT COALESCE((SELECT value FROM ledger_meta WHERE key = 'frozen'), '0')) = '1' "
                             "BEGIN SELECT RAISE(ABORT, 'ledger frozen for auditor review'); END;",
                             trigger.name, trigger.event, trigger.table)
               : fmt::format("DROP TRIGGER IF EXISTS {};", trigger.name);
    if (auto done = conn.exec(sql); !done) return done;
  }
  return tx->commit();
}

Result<fs::path, StorageError> create_ledger_database(std::string_view company, std::string_view year) {
  auto path = ledger_path(company, year);
  if (!path) return unexpected(path.error());
  // A file that cannot be made shows up as the open's own error below.
  platform::make_private_file(*path);
  auto conn = db::Connection::open(path->string());
  if (!conn) return sqlite_error(conn.error());
  // The flag, not the file mode, is what keeps a frozen ledger closed: even the
  // journal-mode change of the schema would write to it.
  auto frozen = ledger_is_frozen(*conn);
  if (!frozen) return sqlite_error(frozen.error());
  if (*frozen) return frozen_error(*path);
  if (auto applied = conn->exec(kSchema); !applied) return sqlite_error(applied.error());
  // OR IGNORE keeps an existing flag, and the schema leaves existing tables alone, so creating
  // again keeps a ledger's rows and flag.
  auto flag = db::execute(*conn, "INSERT OR IGNORE INTO ledger_meta (key, value) VALUES (?1, '0')", kFrozenKey);
  if (!flag) return sqlite_error(flag.error());
  return *path;
}

Result<BatchSaveResult, StorageError> write_validated_batch(std::string_view company, std::string_view year,
                                                            const std::vector<RawRecord>& rows,
                                                            const std::vector<MissingFieldReport>& findings) {
  auto path = ledger_path(company, year);
  if (!path) return unexpected(path.error());
  // The timing starts after the path lookup, so it covers the open, the frozen check, both inserts
  // and the commit.
  const auto started = std::chrono::steady_clock::now();
  // A ledger that was never initialized is an error, not a new empty file.
  auto conn = db::Connection::open_existing(path->string());
  if (!conn) return sqlite_error(conn.error());
  auto frozen = ledger_is_frozen(*conn);
  if (!frozen) return sqlite_error(frozen.error());
  if (*frozen) return frozen_error(*path);

  auto tx = db::Transaction::begin(*conn);
  if (!tx) return sqlite_error(tx.error());
  if (auto done = insert_rows(*conn, rows); !done) return sqlite_error(done.error());
  if (auto done = insert_findings(*conn, findings); !done) return sqlite_error(done.error());
  // Rows and findings are committed together; any failure above returns before this commit.
  if (auto done = tx->commit(); !done) return sqlite_error(done.error());
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // The counts are the input sizes, because every row and finding had to be inserted to reach this
  // line.
  return BatchSaveResult{rows.size(), findings.size(), static_cast<std::uint64_t>(elapsed.count()), false};
}

Result<LedgerFreezeResult, StorageError> freeze_ledger(std::string_view company, std::string_view year,
                                                       bool frozen) {
  auto path = ledger_path(company, year);
  if (!path) return unexpected(path.error());
  // Unfreezing clears the read-only mode first, because the flag write and the trigger drops need
  // a writable file. It opens only an existing file and does not check that the ledger was frozen.
  if (!frozen) {
    if (auto writable = platform::set_read_only(*path, false); !writable) return filesystem_error(writable.error());
    auto conn = db::Connection::open_existing(path->string());
    if (!conn) return sqlite_error(conn.error());
    if (auto done = set_ledger_frozen(*conn, false); !done) return sqlite_error(done.error());
    return LedgerFreezeResult{path->string(), false};
  }
  {
    // Freezing opens the file even when it does not exist yet; a file without the schema then
    // fails at the flag write, because ledger_meta is missing.
    platform::make_private_file(*path);
    auto conn = db::Connection::open(path->string());
    if (!conn) return sqlite_error(conn.error());
    auto already = ledger_is_frozen(*conn);
    if (!already) return sqlite_error(already.error());
    // Freezing a ledger twice reports Frozen instead of applying the freeze again.
    if (*already) return frozen_error(*path);
    // Fold the write-ahead log into the file so the frozen ledger is one file.
    if (auto done = conn->exec("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE;"); !done) {
      return sqlite_error(done.error());
    }
    if (auto done = set_ledger_frozen(*conn, true); !done) return sqlite_error(done.error());
  }
  // The connection's scope has ended above, before the file is marked read-only.
  if (auto marked = platform::set_read_only(*path, true); !marked) return filesystem_error(marked.error());
  return LedgerFreezeResult{path->string(), true};
}

}  // namespace orv::storage
