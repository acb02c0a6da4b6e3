/*
 * Writes and reads the e-mail log and looks up a firm's name, with each call opening its own
 * connection. Every log query selects kColumns, so read_email_log_row can read the row by
 * position.
 */
#include "modules/auth/email_log.h"

#include "modules/auth/auth_db.h"

namespace orv::auth {
namespace {

// The column order must match the positions 0 to 7 that read_email_log_row reads.
constexpr std::string_view kColumns =
    "SELECT id, client_id, email_type, recipient, subject, status, detail, created_at FROM email_logs";

}  // namespace

EmailLog read_email_log_row(const db::Statement& row) {
  // Client, recipient and detail may be NULL, so they are read as optionals; the rest are read as
  // plain values.
  return {.id = row.get_int(0),
          .clientId = row.get_opt_int(1),
          .emailType = row.get_text(2),
          .recipient = row.get_opt_text(3),
          .subject = row.get_text(4),
          .status = row.get_text(5),
          .detail = row.get_opt_text(6),
          .createdAt = row.get_text(7)};
}

Result<EmailLog, AuthError> log_email(std::optional<std::int64_t> client, std::string_view email_type,
                                      std::optional<std::string_view> recipient, std::string_view subject,
                                      std::string_view status, std::optional<std::string_view> detail) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  auto inserted =
      db::execute(*conn,
                  "INSERT INTO email_logs (client_id, email_type, recipient, subject, status, detail) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                  client, email_type, recipient, subject, status, detail);
  if (!inserted) return unexpected(AuthError::db(inserted.error()));
  // The row is read back on the same connection, because last_insert_rowid belongs to it. The
  // answer then carries the stored id and created_at, which the insert never sets.
  auto row = db::query_one(*conn, std::string(kColumns) + " WHERE id = ?1", read_email_log_row,
                           conn->last_insert_rowid());
  if (!row) return unexpected(AuthError::db(row.error()));
  return std::move(*row);
}

Result<std::vector<EmailLog>, AuthError> list_email_logs(std::optional<std::int64_t> client) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  // With a client, only its rows are listed; the unfiltered branch binds nothing. The id DESC
  // ordering is what gives newest first.
  auto rows =
      client
          ? db::query_all(*conn, std::string(kColumns) + " WHERE client_id = ?1 ORDER BY id DESC LIMIT 200",
                          read_email_log_row, *client)
          : db::query_all(*conn, std::string(kColumns) + " ORDER BY id DESC LIMIT 200", read_email_log_row);
  if (!rows) return unexpected(AuthError::db(rows.error()));
  return std::move(*rows);
}

Result<std::optional<std::string>, AuthError> firm_name(std::int64_t firm_id) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  // query_optional answers an empty optional when no firm has the id, rather than an error.
  auto name = db::query_optional(
      *conn, "SELECT name FROM firms WHERE id = ?1", [](const db::Statement& row) { return row.get_text(0); },
      firm_id);
  if (!name) return unexpected(AuthError::db(name.error()));
  return std::move(*name);
}

}  // namespace orv::auth
