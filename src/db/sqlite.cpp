/*
 * Wraps the SQLite C API: a Connection owns one database handle, opened with extended result codes
 * and a busy timeout, and runs SQL or prepares Statements on it. A Statement keeps the first
 * failed bind, and step reports it before executing anything, so binds can be chained unchecked.
 * The get_ readers map NULL to empty or absent, while the _at readers refuse any storage type
 * other than the one asked for.
 */
#include "db/sqlite.h"

#include <fmt/format.h>

namespace orv::db {
namespace {

DbError error_of(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return DbError{DbError::Kind::Sqlite, rc, msg ? msg : sqlite3_errstr(rc)};
}

}  // namespace

DbResult<Connection> Connection::open(const std::string& path) {
  // Creates the file when missing; SQLITE_OPEN_URI accepts file: URIs, and NOMUTEX means one
  // connection must not be used by two threads at once.
  return open_with(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
}

DbResult<Connection> Connection::open_existing(const std::string& path) {
  // Fails on a missing file instead of creating one.
  return open_with(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
}

DbResult<Connection> Connection::open_with(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Connection conn(raw);  // owns the handle even when the open failed
  if (rc != SQLITE_OK) return unexpected(error_of(raw, rc));
  // Extended codes keep details such as which kind of constraint failed in the result code.
  sqlite3_extended_result_codes(raw, 1);
  // A locked database is retried for up to kBusyTimeoutMs before SQLITE_BUSY is returned.
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return conn;
}

void Connection::close() {
  // Nulling db_ first makes a second close do nothing; close_v2 defers the actual close while
  // statements remain unfinalized.
  if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

DbError Connection::last_error() const { return error_of(db_, sqlite3_extended_errcode(db_)); }

DbResult<void> Connection::exec(std::string_view sql) {
  // sqlite3_exec needs a NUL-terminated string, which a string_view does not guarantee; it runs
  // every statement in the text.
  const std::string text(sql);
  char* msg = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg);
  if (rc == SQLITE_OK) return {};
  DbError err{DbError::Kind::Sqlite, rc, msg ? msg : sqlite3_errstr(rc)};
  // sqlite3_exec allocates its message, so it must be released with sqlite3_free.
  sqlite3_free(msg);
  return unexpected(err);
}

DbResult<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The explicit length lets the view lack a terminator; only the first statement is compiled and
  // the rest of the text is ignored.
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return unexpected(error_of(db_, rc));
  }
  return Statement(stmt, db_);
}

void Statement::note_bind(int rc) {
  // Only the first failure is kept, so later binds neither hide nor replace it.
  if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
}

Statement& Statement::bind(int index, std::int64_t value) {
  note_bind(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, double value) {
  note_bind(sqlite3_bind_double(stmt_, index, value));
  return *this;
}

Statement& Statement::bind_text(int index, std::string_view value, sqlite3_destructor_type lifetime) {
  // An empty view may carry no pointer at all, which SQLite would store as NULL.
  const char* data = value.data() ? value.data() : "";
  note_bind(sqlite3_bind_text64(stmt_, index, data, value.size(), lifetime, SQLITE_UTF8));
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text now, so the view may end right after the call.
Statement& Statement::bind(int index, std::string_view value) { return bind_text(index, value, SQLITE_TRANSIENT); }

// SQLITE_STATIC has SQLite read the bytes in place, so the text must stay alive while the
// statement uses the binding.
Statement& Statement::bind(int index, KeptText value) { return bind_text(index, value.text, SQLITE_STATIC); }

Statement& Statement::bind(int index, Null) {
  note_bind(sqlite3_bind_null(stmt_, index));
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  note_bind(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

DbResult<bool> Statement::step() {
  // A failed bind is reported here, and the statement is not stepped.
  if (bind_error_ != SQLITE_OK) return unexpected(DbError{DbError::Kind::Sqlite, bind_error_, sqlite3_errstr(bind_error_)});
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return unexpected(error_of(db_, rc));
}

DbResult<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return unexpected(row.error());
    // Rows are discarded; SQLITE_DONE ends the loop.
    if (!*row) return {};
  }
}

DbResult<void> Statement::reset() {
  // Rewinds the statement for another run; bound values stay.
  const int rc = sqlite3_reset(stmt_);
  if (rc != SQLITE_OK) return unexpected(error_of(db_, rc));
  return {};
}

std::string Statement::get_text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // Column text is fetched before its byte count, the order SQLite requires; NULL reads as empty,
  // and the length keeps embedded zero bytes.
  if (!p) return {};
  return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string Statement::get_blob(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  // A zero-length blob also comes back as a null pointer and reads as empty.
  if (!p) return {};
  return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::int64_t> Statement::get_opt_int(int column) const {
  if (is_null(column)) return std::nullopt;
  return get_int(column);
}

std::optional<std::string> Statement::get_opt_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return get_text(column);
}

std::optional<double> Statement::get_opt_double(int column) const {
  if (is_null(column)) return std::nullopt;
  return get_double(column);
}

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

DbError Statement::invalid_column_type(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  // A NULL in column 2 named amount gives "Invalid column type Null at index: 2, name: amount".
  return DbError{DbError::Kind::Sqlite, SQLITE_MISMATCH,
                 fmt::format("Invalid column type {} at index: {}, name: {}",
                             type_name(sqlite3_column_type(stmt_, column)), column, name ? name : "")};
}

DbResult<std::int64_t> Statement::int_at(int column) const {
  // Strict: a REAL or TEXT value is refused rather than converted.
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return unexpected(invalid_column_type(column));
  return get_int(column);
}

DbResult<std::string> Statement::text_at(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return unexpected(invalid_column_type(column));
  return get_text(column);
}

DbResult<std::optional<std::int64_t>> Statement::opt_int_at(int column) const {
  // NULL gives an empty optional; any type other than INTEGER is still an error.
  if (is_null(column)) return std::optional<std::int64_t>();
  auto value = int_at(column);
  if (!value) return unexpected(std::move(value.error()));
  return std::optional<std::int64_t>(*value);
}

DbResult<std::optional<std::string>> Statement::opt_text_at(int column) const {
  if (is_null(column)) return std::optional<std::string>();
  auto value = text_at(column);
  if (!value) return unexpected(std::move(value.error()));
  return std::optional<std::string>(std::move(*value));
}

}  // namespace orv::db
