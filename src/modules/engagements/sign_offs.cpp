/*
 * Stores and lists auditor sign-offs in the main database. record_sign_off opens a connection and
 * loads the client through fetch_client, so an unknown client fails before anything is written. It
 * then fills a blank ledger path with a pattern for the client's ledger files, inserts the row and
 * writes an audit entry. Last, it reads the row back by its new rowid. Both readers select
 * kSignOffColumns and decode with read_sign_off_row.
 */
#include "modules/engagements/sign_offs.h"

#include <fmt/format.h>

#include "core/text.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/main_db.h"
#include "modules/storage/file_stem.h"
#include "modules/storage/ledger_store.h"

namespace orv::engagements {
namespace {

// The order here fixes the indexes 0 to 5 used in read_sign_off_row, so the two must change
// together.
constexpr std::string_view kSignOffColumns = "id, client_id, auditor_user_id, ledger_path, note, signed_at";

// Where every ledger of the company lies (one file per year), named as the
// ledger store names them, so a sign-off without a path still points at them.
// The year is four characters: "*" would also take in a company whose stem
// merely starts with this one's ("Acme" and "Acme Trading").
std::string ledger_files_of(std::string_view company) {
  return (storage::ledger_dir() / fmt::format("{}_????.db", storage::company_file_stem(company))).string();
}

}  // namespace

// Decodes one row selected with kSignOffColumns. Ledger path and note may be NULL; the other four
// columns are read as required values.
db::DbResult<SignOff> read_sign_off_row(const db::Statement& row) {
  db::CheckedRow r(row);
  SignOff sign_off{.id = r.integer(0),
                   .clientId = r.integer(1),
                   .auditorUserId = r.integer(2),
                   .ledgerPath = r.opt_text(3),
                   .note = r.opt_text(4),
                   .signedAt = r.text(5)};
  return r.done(std::move(sign_off));
}

Result<SignOff, EngagementError> record_sign_off(const records::SignOffRequest& req) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto client = fetch_client(*conn, req.clientId);
  if (!client) return unexpected(std::move(client.error()));
  // clean_optional_text trims the path and turns a blank one into none, which is when the pattern
  // built from the loaded client's name takes its place.
  auto ledger_path = clean_optional_text(req.ledgerPath);
  if (!ledger_path) ledger_path = ledger_files_of(client->name);
  auto inserted = db::execute(*conn,
                              "INSERT INTO sign_offs (client_id, auditor_user_id, ledger_path, note) "
                              "VALUES (?1, ?2, ?3, ?4)",
                              req.clientId, req.auditorUserId, ledger_path, clean_optional_text(req.note));
  if (!inserted) return unexpected(EngagementError::db(inserted.error()));
  // Read right after the insert, before the audit write, so it names the sign-off row just stored.
  const auto id = conn->last_insert_rowid();
  if (auto audited = write_audit({.user = req.auditorUserId,
                                  .action = "audit_sign_off",
                                  .detail = fmt::format("signed off client #{}", req.clientId)});
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  // The row is read back rather than built from the request, so the answer carries signed_at,
  // which the insert does not set, and the texts as they were stored.
  auto sign_off = db::query_one(*conn, fmt::format("SELECT {} FROM sign_offs WHERE id = ?1", kSignOffColumns),
                                read_sign_off_row, id);
  if (!sign_off) return unexpected(EngagementError::db(sign_off.error()));
  return std::move(*sign_off);
}

Result<std::vector<SignOff>, EngagementError> list_sign_offs(std::optional<std::int64_t> client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // With an id, only that client's rows are selected; an id naming no client gives an empty list,
  // not an error.
  auto sign_offs =
      client_id
          ? db::query_all(*conn,
                          fmt::format("SELECT {} FROM sign_offs WHERE client_id = ?1 ORDER BY id DESC", kSignOffColumns),
                          read_sign_off_row, *client_id)
          : db::query_all(*conn, fmt::format("SELECT {} FROM sign_offs ORDER BY id DESC", kSignOffColumns),
                          read_sign_off_row);
  if (!sign_offs) return unexpected(EngagementError::db(sign_offs.error()));
  return std::move(*sign_offs);
}

}  // namespace orv::engagements
