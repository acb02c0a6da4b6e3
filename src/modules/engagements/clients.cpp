/*
 * Reads and writes the `clients` table of the main database and counts each client's documents.
 * The public calls that take no connection (load_client, list_clients, create_client,
 * update_client_email, client_document_stats) open one with open_main_db and then hand it to the
 * connection-taking helpers fetch_client, fetch_clients and ensure_firm_exists. Every read goes
 * through read_client_row, whose column positions follow kClientColumns. The two writes run their
 * SQL, then write_audit, then read the row back on the same connection, so the returned Client
 * also carries columns the statement left to the table, such as status and created_at.
 */
#include "modules/engagements/clients.h"

#include <fmt/format.h>

#include "core/text.h"
#include "modules/engagements/main_db.h"

namespace orv::engagements {
namespace {

using Kind = EngagementError::Kind;

// The statement is formatted once, on the first call, and kept in a function-local static; later
// fetches reuse the same text.
const std::string& select_client_by_id() {
  static const std::string sql = fmt::format("SELECT {} FROM clients WHERE id = ?1", kClientColumns);
  return sql;
}

}  // namespace

// Reads go through CheckedRow, and done yields either the Client or the read failure, so one badly
// typed column fails the whole row.
db::DbResult<Client> read_client_row(const db::Statement& row) {
  db::CheckedRow r(row);
  // The indices 0 to 9 are positions in kClientColumns, so the two must change together; the
  // nullable columns use opt_text.
  Client client{.id = r.integer(0),
                .firmId = r.integer(1),
                .name = r.text(2),
                .registrationNo = r.opt_text(3),
                .entityType = r.opt_text(4),
                .fye = r.opt_text(5),
                .email = r.opt_text(6),
                .status = r.text(7),
                .createdAt = r.text(8),
                .releasedAt = r.opt_text(9)};
  return r.done(std::move(client));
}

Result<Client, EngagementError> fetch_client(db::Connection& conn, std::int64_t client_id) {
  auto client = db::query_one(conn, select_client_by_id(), read_client_row, client_id);
  // An unknown id arrives here as query_one's no-row error and so becomes Kind::Db, not
  // ClientNotFound.
  if (!client) return unexpected(EngagementError::db(client.error()));
  return std::move(*client);
}

Result<void, EngagementError> ensure_firm_exists(db::Connection& conn, std::int64_t firm_id) {
  auto found = db::query_optional(
      conn, "SELECT id FROM firms WHERE id = ?1", [](const db::Statement& row) { return row.get_int(0); },
      firm_id);
  if (!found) return unexpected(EngagementError::db(found.error()));
  // The query succeeded but returned no row, which means there is no such firm; the id is kept for
  // the message.
  if (!*found) return unexpected(EngagementError::firm_not_found(firm_id));
  return {};
}

Result<Client, EngagementError> load_client(std::int64_t client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  return fetch_client(*conn, client_id);
}

Result<std::vector<Client>, EngagementError> list_clients(std::optional<std::int64_t> firm_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  return fetch_clients(*conn, firm_id);
}

Result<std::vector<Client>, EngagementError> fetch_clients(db::Connection& conn, std::optional<std::int64_t> firm_id) {
  // The unfiltered list uses its own statement because it has no ?1 to bind. ORDER BY name uses
  // SQLite's default binary collation, so "Zeta" sorts before "alpha".
  auto clients =
      firm_id ? db::query_all(conn, fmt::format("SELECT {} FROM clients WHERE firm_id = ?1 ORDER BY name", kClientColumns),
                              read_client_row, *firm_id)
              : db::query_all(conn, fmt::format("SELECT {} FROM clients ORDER BY name", kClientColumns),
                              read_client_row);
  if (!clients) return unexpected(EngagementError::db(clients.error()));
  return std::move(*clients);
}

Result<std::string, EngagementError> checked_client_name(std::string_view name) {
  const auto trimmed = trim(name);
  // A name made only of spaces is empty after trimming and is reported as missing, not as bad.
  if (trimmed.empty()) return unexpected(EngagementError::of(Kind::NameRequired));
  // stored_name_fault reports length or control-character faults, and bad_name maps each to its
  // own Kind.
  if (const auto fault = stored_name_fault(trimmed)) return unexpected(EngagementError::bad_name(*fault));
  return std::string(trimmed);
}

Result<Client, EngagementError> create_client(const records::CreateClientRequest& req) {
  // The name is checked first, so a bad name fails without opening the database.
  auto checked = checked_client_name(req.name);
  if (!checked) return unexpected(std::move(checked.error()));
  const std::string& name = *checked;
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The firm is checked before the insert, so an unknown firm gets FirmNotFound rather than a
  // database error.
  if (auto firm = ensure_firm_exists(*conn, req.firmId); !firm) return unexpected(std::move(firm.error()));
  // Each optional particular goes through clean_optional_text, so a blank value is stored as NULL;
  // status and created_at are not written here.
  auto inserted = db::execute(*conn,
                              "INSERT INTO clients (firm_id, name, registration_no, entity_type, fye, email) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              req.firmId, name, clean_optional_text(req.registrationNo),
                              clean_optional_text(req.entityType), clean_optional_text(req.fye),
                              clean_optional_text(req.email));
  if (!inserted) return unexpected(EngagementError::db(inserted.error()));
  // The row id is read straight after the insert, before any other statement runs on this
  // connection.
  const auto id = conn->last_insert_rowid();
  if (auto audited = write_audit({.action = "client_create", .detail = fmt::format("client '{}'", name)}); !audited) {
    return unexpected(std::move(audited.error()));
  }
  // Reading the row back returns the values as stored, including the ones the table filled in.
  return fetch_client(*conn, id);
}

Result<Client, EngagementError> update_client_email(std::int64_t client_id, const std::optional<std::string>& email) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The client is loaded first because an UPDATE on an unknown id changes zero rows without
  // failing; this way the caller gets the no-row error instead.
  if (auto existing = fetch_client(*conn, client_id); !existing) return unexpected(std::move(existing.error()));
  auto updated =
      db::execute(*conn, "UPDATE clients SET email = ?1 WHERE id = ?2", clean_optional_text(email), client_id);
  if (!updated) return unexpected(EngagementError::db(updated.error()));
  if (auto audited = write_audit({.client = client_id,
                            .action = "client_update",
                            .detail = fmt::format("client #{} email updated", client_id)});
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  return fetch_client(*conn, client_id);
}

Result<records::ClientDocumentStats, EngagementError> client_document_stats() {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // GROUP BY client_id means clients without documents do not appear. The CASE counts only rows
  // whose ocr_text is not NULL, so a client with three documents, one of them read by OCR, gives
  // (id, 3, 1).
  auto stats = db::query_all(
      *conn,
      "SELECT client_id, COUNT(*), SUM(CASE WHEN ocr_text IS NOT NULL THEN 1 ELSE 0 END) "
      "FROM documents GROUP BY client_id",
      [](const db::Statement& row) {
        db::CheckedRow r(row);
        // The fields are filled by position: client id, total count, count with text.
        records::ClientDocumentCount count{r.integer(0), r.integer(1), r.integer(2)};
        return r.done(count);
      });
  if (!stats) return unexpected(EngagementError::db(stats.error()));
  return std::move(*stats);
}

}  // namespace orv::engagements
