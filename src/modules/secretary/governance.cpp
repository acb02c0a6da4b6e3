/*
 * Keeps governance records for client companies: directors, resolutions, share allotments and
 * registers. add_governance_record validates the type and a trimmed title, inserts the row, writes
 * the audit row, and reads the record back through fetch_record. update_governance_record confirms
 * the id exists, replaces the detail, audits the change, and reads the record back the same way.
 * Listing and reading back both turn rows into records through governance_record_from_row.
 */
#include "modules/secretary/governance.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/text.h"
#include "modules/auth/audit.h"
#include "modules/secretary/main_db.h"

namespace orv::secretary {
namespace {

using Kind = SecretaryError::Kind;

// Matched byte for byte by is_governance_type, so add refuses any other record type.
constexpr std::array<std::string_view, 4> kGovernanceTypes = {"director", "resolution", "share_allotment",
                                                              "register"};

// The read-back shared by add and update; a missing row becomes a database error.
Result<GovernanceRecord, SecretaryError> fetch_record(db::Connection& conn, std::int64_t record_id) {
  static const std::string sql = fmt::format("SELECT {} FROM governance_records WHERE id = ?1", kGovernanceColumns);
  auto record = db::query_one(conn, sql, governance_record_from_row, record_id);
  if (!record) return unexpected(SecretaryError::db(record.error()));
  return std::move(*record);
}

}  // namespace

bool is_governance_type(std::string_view type) {
  return std::ranges::find(kGovernanceTypes, type) != kGovernanceTypes.end();
}

// The column indices follow kGovernanceColumns, which every select in this file uses.
db::DbResult<GovernanceRecord> governance_record_from_row(const db::Statement& row) {
  db::CheckedRow r(row);
  GovernanceRecord record{.id = r.integer(0),
                          .clientId = r.integer(1),
                          .recordType = r.text(2),
                          .title = r.text(3),
                          .detail = r.opt_text(4),
                          .effectiveDate = r.opt_text(5),
                          .updatedBy = r.opt_integer(6),
                          .createdAt = r.text(7),
                          .updatedAt = r.text(8)};
  return r.done(std::move(record));
}

Result<std::vector<GovernanceRecord>, SecretaryError> list_governance_records(std::optional<std::int64_t> client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  static const std::string sql = fmt::format(
      "SELECT {} FROM governance_records WHERE ?1 IS NULL OR client_id = ?1 ORDER BY id DESC", kGovernanceColumns);
  // A null client id binds NULL to ?1, so every client's records are listed, highest id first.
  auto records = db::query_all(*conn, sql, governance_record_from_row, client_id);
  if (!records) return unexpected(SecretaryError::db(records.error()));
  return std::move(*records);
}

Result<GovernanceRecord, SecretaryError> add_governance_record(const records::GovernanceAddRequest& req) {
  if (!is_governance_type(req.recordType)) {
    return unexpected(SecretaryError::with_text(Kind::UnsupportedGovernanceType, req.recordType));
  }
  // The trimmed title is both stored and written into the audit detail. A title made only of
  // whitespace is refused.
  const std::string title(trim(req.title));
  if (title.empty()) return unexpected(SecretaryError::of(Kind::TitleRequired));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));

  auto inserted = db::execute(*conn,
                              "INSERT INTO governance_records (client_id, record_type, title, detail, effective_date, "
                              "updated_by) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              req.clientId, req.recordType, title, clean_optional_text(req.detail),
                              clean_optional_text(req.effectiveDate), req.updatedBy);
  if (!inserted) return unexpected(SecretaryError::db(inserted.error()));
  // Read straight after the insert, before anything else runs on this connection, so it names the
  // new row.
  const auto id = conn->last_insert_rowid();

  auto audited = auth::record_audit(
      {.user = req.updatedBy,
       .action = "governance_add",
       .detail = fmt::format("{} '{}' for client #{}", req.recordType, title, req.clientId)});
  // A failed audit write returns an error even though the record is already inserted.
  if (!audited) return unexpected(SecretaryError::auth(audited.error()));
  return fetch_record(*conn, id);
}

Result<GovernanceRecord, SecretaryError> update_governance_record(std::int64_t record_id,
                                                                  const std::optional<std::string>& detail,
                                                                  std::optional<std::int64_t> updated_by) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The check comes first so that a missing id answers GovernanceRecordNotFound rather than an
  // update of no rows.
  auto found = row_exists(*conn, "SELECT id FROM governance_records WHERE id = ?1", record_id);
  if (!found) return unexpected(std::move(found.error()));
  if (!*found) return unexpected(SecretaryError::with_id(Kind::GovernanceRecordNotFound, record_id));

  // Only detail and updated_at change. The type, title, effective date and stored updated_by stay
  // as they were, and the passed updated_by goes only to the audit row.
  auto updated = db::execute(*conn,
                             "UPDATE governance_records SET detail = ?1, updated_at = datetime('now') WHERE id = ?2",
                             clean_optional_text(detail), record_id);
  if (!updated) return unexpected(SecretaryError::db(updated.error()));

  auto audited = auth::record_audit(
      {.user = updated_by, .action = "governance_update", .detail = fmt::format("record #{} updated", record_id)});
  if (!audited) return unexpected(SecretaryError::auth(audited.error()));
  return fetch_record(*conn, record_id);
}

}  // namespace orv::secretary
