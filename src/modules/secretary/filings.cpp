/*
 * Stores and reads statutory filings. save_filing and confirm_filing write through SQL that sets
 * the submission and confirmation stamps. Both then read the row back through load_filing and
 * filing_from_row, and hand it to log_filing_action for the audit row. The type and status lists
 * gate every save. payload_text fixes the stored JSON form, and filing_from_row parses it back,
 * failing the read on text that is not JSON.
 */
#include "modules/secretary/filings.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/secretary/main_db.h"
#include "records/write.h"

namespace orv::secretary {
namespace {

using Kind = SecretaryError::Kind;

// These names must match the filing_type values seed_deadlines writes, because a deadline's done
// status finds filings by equal filing_type.
constexpr std::array<std::string_view, 3> kFilingTypes = {"ssm_annual_return", "lhdn_tax", "epf_socso"};
constexpr std::array<std::string_view, 3> kFilingStatuses = {"draft", "submitted", "confirmed"};

// The SQL is built once, on first use, and shared by every load_filing call.
const std::string& select_filing_by_id() {
  static const std::string sql = fmt::format("SELECT {} FROM filings WHERE id = ?1", kFilingColumns);
  return sql;
}

// A stored payload that is not JSON reads as a column of the wrong type.
db::DbError payload_not_json() {
  // Index 4 is the payload's position in kFilingColumns, so this text must change together with
  // that column order.
  return db::DbError{db::DbError::Kind::Sqlite, SQLITE_MISMATCH, "Invalid column type Text at index: 4, name: json"};
}

}  // namespace

bool is_filing_type(std::string_view type) { return std::ranges::find(kFilingTypes, type) != kFilingTypes.end(); }

bool is_filing_status(std::string_view status) {
  return std::ranges::find(kFilingStatuses, status) != kFilingStatuses.end();
}

std::string payload_text(const records::JsonValue& payload) {
  // Arrays, strings, numbers and null are all stored as an empty object.
  if (!payload.is_object()) return "{}";
  std::string text;
  records::write_free_value(text, payload);
  return text;
}

db::DbResult<Filing> filing_from_row(const db::Statement& row) {
  db::CheckedRow r(row);
  Filing filing{.id = r.integer(0),
                .clientId = r.integer(1),
                .filingType = r.text(2),
                .status = r.text(3),
                .payload = {},
                .submittedBy = r.opt_integer(5),
                .submittedAt = r.opt_text(6),
                .confirmedAt = r.opt_text(7),
                .createdAt = r.text(8)};
  const std::string payload = r.text(4);
  // The payload is parsed only after the other columns have read without error.
  auto filing_read = r.done(std::move(filing));
  if (!filing_read) return filing_read;
  // With exceptions off, bad JSON yields a discarded value instead of throwing, and that value
  // becomes the column-type error.
  filing_read->payload = records::JsonValue::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (filing_read->payload.is_discarded()) return unexpected(payload_not_json());
  return filing_read;
}

db::DbResult<Filing> load_filing(db::Connection& conn, std::int64_t filing_id) {
  return db::query_one(conn, select_filing_by_id(), filing_from_row, filing_id);
}

Result<std::vector<Filing>, SecretaryError> list_filings(std::optional<std::int64_t> client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // No client id selects every client's filings.
  static const std::string sql =
      fmt::format("SELECT {} FROM filings WHERE ?1 IS NULL OR client_id = ?1 ORDER BY id DESC", kFilingColumns);
  auto filings = db::query_all(*conn, sql, filing_from_row, client_id);
  if (!filings) return unexpected(SecretaryError::db(filings.error()));
  return std::move(*filings);
}

Result<Filing, SecretaryError> save_filing(const records::FilingSaveRequest& req) {
  // The type and status are checked before the database is opened, so a bad request never opens a
  // connection.
  if (!is_filing_type(req.filingType)) return unexpected(SecretaryError::with_text(Kind::UnsupportedFilingType, req.filingType));
  if (!is_filing_status(req.status)) return unexpected(SecretaryError::with_text(Kind::UnsupportedFilingStatus, req.status));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  const std::string payload = payload_text(req.payload);

  // The first submission time stays; every confirmation stamps anew.
  auto written =
      req.id ? db::execute(*conn,
                           "UPDATE filings SET payload = ?1, status = ?2, "
                           "submitted_at = CASE WHEN ?2 = 'submitted' THEN COALESCE(submitted_at, datetime('now')) "
                           "ELSE submitted_at END, "
                           "confirmed_at = CASE WHEN ?2 = 'confirmed' THEN datetime('now') ELSE confirmed_at END "
                           "WHERE id = ?3",
                           payload, req.status, *req.id)
             : db::execute(*conn,
                           "INSERT INTO filings (client_id, filing_type, status, payload, submitted_by, submitted_at, "
                           "confirmed_at) VALUES (?1, ?2, ?3, ?4, ?5, "
                           "CASE WHEN ?3 = 'submitted' THEN datetime('now') END, "
                           "CASE WHEN ?3 = 'confirmed' THEN datetime('now') END)",
                           req.clientId, req.filingType, req.status, payload, req.submittedBy);
  // An update that names no filing changes no row and still succeeds here; the read-back below
  // then fails with the no-row error. Moving a filing back to draft keeps both stamps, since
  // neither CASE clears them.
  if (!written) return unexpected(SecretaryError::db(written.error()));

  // last_insert_rowid is read on the same connection, straight after the insert and before any
  // other write on it.
  auto filing = load_filing(*conn, req.id ? *req.id : conn->last_insert_rowid());
  if (!filing) return unexpected(SecretaryError::db(filing.error()));
  // The audit row uses the request's submittedBy even on an update, where the stored submitter is
  // left unchanged.
  log_filing_action(filing->clientId, filing->filingType, filing->status, req.submittedBy);
  return std::move(*filing);
}

Result<Filing, SecretaryError> confirm_filing(std::int64_t filing_id, std::optional<std::int64_t> secretary_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The check comes first because an UPDATE of a missing id would succeed silently; here the
  // caller gets FilingNotFound instead.
  auto found = row_exists(*conn, "SELECT id FROM filings WHERE id = ?1", filing_id);
  if (!found) return unexpected(std::move(found.error()));
  if (!*found) return unexpected(SecretaryError::with_id(Kind::FilingNotFound, filing_id));

  // submitted_at is left alone, so a filing confirmed without ever being submitted keeps it NULL.
  auto confirmed = db::execute(
      *conn, "UPDATE filings SET status = 'confirmed', confirmed_at = datetime('now') WHERE id = ?1", filing_id);
  if (!confirmed) return unexpected(SecretaryError::db(confirmed.error()));
  auto filing = load_filing(*conn, filing_id);
  if (!filing) return unexpected(SecretaryError::db(filing.error()));
  log_filing_action(filing->clientId, filing->filingType, "confirmed", secretary_id);
  return std::move(*filing);
}

void log_filing_action(std::int64_t client_id, std::string_view filing_type, std::string_view status,
                       std::optional<std::int64_t> user_id) {
  auth::AuditEntry entry{.user = user_id,
                         .action = "filing_save",
                         .detail = fmt::format("{} for client #{} ({})", filing_type, client_id, status)};
  // Submitted and confirmed entries get their own action and carry the client. Drafts and any
  // other status stay filing_save with no client.
  if (status == "confirmed") {
    entry.action = "filing_confirm";
    entry.client = client_id;
  } else if (status == "submitted") {
    entry.action = "filing_submit";
    entry.client = client_id;
  }
  (void)auth::record_audit(entry);
}

}  // namespace orv::secretary
