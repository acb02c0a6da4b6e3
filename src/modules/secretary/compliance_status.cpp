/*
 * Builds one compliance row per client, ordered by name and then id, for all clients or for one.
 * Each row joins the client's record with its document and sign-off counts, read over one
 * main-database connection, and with its overdue and upcoming deadlines and its intake checklist,
 * fetched by client id through their own calls. The first failing lookup ends the call with that
 * error and no partial list.
 */
#include "modules/secretary/compliance_status.h"

#include <string>
#include <utility>

#include "modules/intake/completeness.h"
#include "modules/secretary/deadlines.h"
#include "modules/secretary/main_db.h"

namespace orv::secretary {
namespace {

// released holds only whether released_at is set; the time itself is dropped.
struct ClientRow {
  std::int64_t id{};
  std::int64_t firm_id{};
  std::string name;
  std::optional<std::string> entity_type;
  std::optional<std::string> fye;
  bool released{};
};

db::DbResult<ClientRow> read_client_row(const db::Statement& row) {
  db::CheckedRow r(row);
  ClientRow client{.id = r.integer(0),
                   .firm_id = r.integer(1),
                   .name = r.text(2),
                   .entity_type = r.opt_text(3),
                   .fye = r.opt_text(4),
                   .released = r.opt_text(5).has_value()};
  return r.done(std::move(client));
}

// The query binds the client id to ?1 and reads the first column of its single row as the count.
Result<std::int64_t, SecretaryError> count_rows(db::Connection& conn, std::string_view sql, std::int64_t client_id) {
  auto count = db::query_one(conn, sql, [](const db::Statement& row) { return row.get_int(0); }, client_id);
  if (!count) return unexpected(SecretaryError::db(count.error()));
  return *count;
}

}  // namespace

Result<std::vector<ClientComplianceStatus>, SecretaryError> compliance_status(std::optional<std::int64_t> client_id,
                                                                              Date today,
                                                                              const ClientFilter& reported) {
  // With no client id, ?1 is NULL and the query admits every client; an id that matches no client
  // gives an empty list.
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // Equal names come in id order, so the list reads the same every time.
  auto clients = db::query_all(*conn,
                               "SELECT c.id, c.firm_id, c.name, c.entity_type, c.fye, c.released_at FROM clients c "
                               "WHERE ?1 IS NULL OR c.id = ?1 ORDER BY c.name, c.id",
                               read_client_row, client_id);
  if (!clients) return unexpected(SecretaryError::db(clients.error()));

  std::vector<ClientComplianceStatus> statuses;
  for (auto& client : *clients) {
    // A filter that is set and answers false for the client's id and firm id drops that client
    // before any lookup.
    if (reported && !reported(client.id, client.firm_id)) continue;
    auto documents = count_rows(*conn, "SELECT COUNT(*) FROM documents WHERE client_id = ?1", client.id);
    if (!documents) return unexpected(std::move(documents.error()));
    auto sign_offs = count_rows(*conn, "SELECT COUNT(*) FROM sign_offs WHERE client_id = ?1", client.id);
    if (!sign_offs) return unexpected(std::move(sign_offs.error()));
    auto deadlines = list_deadlines(client.id, today);
    if (!deadlines) return unexpected(std::move(deadlines.error()));
    auto checklist = intake::check_intake_completeness(client.id);
    if (!checklist) return unexpected(SecretaryError::auth(checklist.error().display()));

    ClientComplianceStatus status{.clientId = client.id,
                                  .name = std::move(client.name),
                                  .entityType = std::move(client.entity_type),
                                  .fye = std::move(client.fye),
                                  .documents = *documents,
                                  .signOffs = *sign_offs,
                                  .complete = checklist->complete,
                                  .missing = intake::unmet_checklist_keys(checklist->items),
                                  .released = client.released,
                                  .overdue = deadlines->overdue,
                                  .upcoming = deadlines->upcoming};
    // Ready for audit needs both release and a complete checklist, and ready for filing adds at
    // least one sign-off, so a released, complete client with zero sign-offs is ready for audit
    // only.
    status.readyForAudit = status.released && status.complete;
    status.readyForFiling = status.readyForAudit && status.signOffs > 0;
    statuses.push_back(std::move(status));
  }
  return statuses;
}

}  // namespace orv::secretary
