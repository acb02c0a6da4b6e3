// Owned SQLite connection and prepared statement with numbered parameters.
// Every operation opens its own connection and drops it before it answers.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/result.h"

namespace orv::db {

// SQLite's own message, or the no-row text of a single-row query.
struct DbError {
  enum class Kind { Sqlite, NoRows };
  Kind kind = Kind::Sqlite;
  int code = SQLITE_ERROR;  // extended result code for Kind::Sqlite
  std::string message;

  static DbError no_rows() { return {Kind::NoRows, SQLITE_DONE, "Query returned no rows"}; }
  bool is_no_rows() const { return kind == Kind::NoRows; }
  const std::string& display() const { return message; }
};

template <class T>
using DbResult = Result<T, DbError>;

inline constexpr int kBusyTimeoutMs = 5000;

class Statement;

class Connection {
 public:
  // Opens read-write, creating the file, with URI names allowed and no
  // per-connection mutex; extended result codes on; 5000 ms busy timeout.
  static DbResult<Connection> open(const std::string& path);
  // The same for a file that must already exist: a missing file is an error
  // and nothing is created.
  static DbResult<Connection> open_existing(const std::string& path);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      close();
      db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
  }
  ~Connection() { close(); }

  // Runs a batch of statements with no parameters.
  DbResult<void> exec(std::string_view sql);
  DbResult<Statement> prepare(std::string_view sql);

  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
  std::int64_t changes() const { return sqlite3_changes64(db_); }
  sqlite3* handle() const { return db_; }

  DbError last_error() const;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  static DbResult<Connection> open_with(const std::string& path, int flags);
  void close();
  sqlite3* db_ = nullptr;
};

using Null = std::nullopt_t;

// Text whose bytes the caller keeps alive and unchanged until the statement
// has run and been reset: bound without SQLite taking a copy of it.
struct KeptText {
  std::string_view text;
};
inline KeptText kept(const std::string& text) { return {text}; }
KeptText kept(std::string&&) = delete;  // a temporary is gone before the statement runs
inline std::optional<KeptText> kept(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return KeptText{*text};
}
std::optional<KeptText> kept(std::optional<std::string>&&) = delete;

class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept
      : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    if (this != &other) {
      sqlite3_finalize(stmt_);
      stmt_ = std::exchange(other.stmt_, nullptr);
      db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  // Parameters are numbered from 1, as ?1, ?2 ... in the SQL.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Statement& bind(int index, Null);
  Statement& bind(int index, KeptText value);
  Statement& bind_blob(int index, std::string_view bytes);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    if (!value) return bind(index, std::nullopt);
    return bind(index, *value);
  }

  // Binds every argument in order, starting at ?1.
  template <class... Args>
  Statement& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // One step: true when a row is ready, false when done.
  DbResult<bool> step();
  // Steps until done (for statements that return no rows).
  DbResult<void> run();
  DbResult<void> reset();

  // The stored type of a column: SQLITE_INTEGER, SQLITE_TEXT, SQLITE_NULL ...
  int type_at(int column) const { return sqlite3_column_type(stmt_, column); }
  // The column's value as it is stored, read with sqlite3_value_*.
  sqlite3_value* value_at(int column) const { return sqlite3_column_value(stmt_, column); }
  bool is_null(int column) const { return type_at(column) == SQLITE_NULL; }
  std::int64_t get_int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double get_double(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string get_text(int column) const;
  std::string get_blob(int column) const;
  std::optional<std::int64_t> get_opt_int(int column) const;
  std::optional<std::string> get_opt_text(int column) const;
  std::optional<double> get_opt_double(int column) const;
  int column_count() const { return sqlite3_column_count(stmt_); }

  // Reads that check the stored type: a value of another type (NULL for a
  // required one) fails as "Invalid column type {} at index: {}, name: {}".
  DbResult<std::int64_t> int_at(int column) const;
  DbResult<std::string> text_at(int column) const;
  DbResult<std::optional<std::int64_t>> opt_int_at(int column) const;
  DbResult<std::optional<std::string>> opt_text_at(int column) const;
  // The error of those reads for the column's value.
  DbError invalid_column_type(int column) const;

 private:
  friend class Connection;
  Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  void note_bind(int rc);
  Statement& bind_text(int index, std::string_view value, sqlite3_destructor_type lifetime);
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
  int bind_error_ = SQLITE_OK;
};

// Reads one row column by column with the type checks above, keeping the
// first failure, so a record reads in one braced initialiser (evaluated left
// to right):
//   CheckedRow r(row);
//   Firm firm{r.integer(0), r.text(1), r.text(2)};
//   return r.done(std::move(firm));
class CheckedRow {
 public:
  explicit CheckedRow(const Statement& row) : row_(row) {}

  // Each column is fetched once and its type checked on the fetched value,
  // without a DbResult per read: listings read thousands of rows and every
  // column goes through here. Connections are opened without a mutex and
  // used by one thread, so the fetched value needs no protecting.
  std::int64_t integer(int column) {
    sqlite3_value* value = row_.value_at(column);
    if (sqlite3_value_type(value) == SQLITE_INTEGER) return sqlite3_value_int64(value);
    fail(column);
    return 0;
  }
  std::string text(int column) {
    sqlite3_value* value = row_.value_at(column);
    if (sqlite3_value_type(value) == SQLITE_TEXT) return text_of(value);
    fail(column);
    return {};
  }
  std::optional<std::int64_t> opt_integer(int column) {
    return optional_of(column, SQLITE_INTEGER, [](sqlite3_value* value) { return sqlite3_value_int64(value); });
  }
  std::optional<std::string> opt_text(int column) { return optional_of(column, SQLITE_TEXT, text_of); }

  template <class T>
  DbResult<std::remove_cvref_t<T>> done(T&& value) {
    if (error_) return unexpected(std::move(*error_));
    return DbResult<std::remove_cvref_t<T>>(std::forward<T>(value));
  }

 private:
  // NULL is none; a value of type `wanted` is read by `read`; anything else fails.
  template <class Read>
  auto optional_of(int column, int wanted, Read read) -> std::optional<decltype(read(nullptr))> {
    sqlite3_value* value = row_.value_at(column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type == wanted) return read(value);
    fail(column);
    return std::nullopt;
  }
  static std::string text_of(sqlite3_value* value) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string();
  }
  // The first wrong type is the row's error.
  void fail(int column) {
    if (!error_) error_ = row_.invalid_column_type(column);
  }

  const Statement& row_;
  std::optional<DbError> error_;
};

namespace detail {

// A row reader answers a value, or a DbResult when it can fail (a column of
// the wrong type); RowOf is the value either way.
template <class T>
struct RowOf {
  using type = T;
  static DbResult<T> wrap(T&& value) { return std::move(value); }
};
template <class T>
struct RowOf<DbResult<T>> {
  using type = T;
  static DbResult<T> wrap(DbResult<T>&& value) { return std::move(value); }
};

template <class Read>
using RowType = typename RowOf<std::invoke_result_t<Read&, const Statement&>>::type;

template <class Read>
DbResult<RowType<Read>> read_row(Read& read, const Statement& stmt) {
  return RowOf<std::invoke_result_t<Read&, const Statement&>>::wrap(read(stmt));
}

}  // namespace detail

// Runs `sql` with `args` and hands the single row to `read`; no row is the
// no-row error.
template <class Read, class... Args>
auto query_one(Connection& conn, std::string_view sql, Read&& read, const Args&... args)
    -> DbResult<detail::RowType<Read>> {
  auto stmt = conn.prepare(sql);
  if (!stmt) return unexpected(stmt.error());
  stmt->bind_all(args...);
  auto row = stmt->step();
  if (!row) return unexpected(row.error());
  if (!*row) return unexpected(DbError::no_rows());
  return detail::read_row(read, static_cast<const Statement&>(*stmt));
}

// Like query_one, but no row is none rather than an error.
template <class Read, class... Args>
auto query_optional(Connection& conn, std::string_view sql, Read&& read, const Args&... args)
    -> DbResult<std::optional<detail::RowType<Read>>> {
  using Row = detail::RowType<Read>;
  auto row = query_one(conn, sql, std::forward<Read>(read), args...);
  if (row) return std::optional<Row>(std::move(*row));
  if (row.error().is_no_rows()) return std::optional<Row>();
  return unexpected(row.error());
}

// Runs `sql` with `args` and collects one value per row.
template <class Read, class... Args>
auto query_all(Connection& conn, std::string_view sql, Read&& read, const Args&... args)
    -> DbResult<std::vector<detail::RowType<Read>>> {
  auto stmt = conn.prepare(sql);
  if (!stmt) return unexpected(stmt.error());
  stmt->bind_all(args...);
  std::vector<detail::RowType<Read>> rows;
  for (;;) {
    auto row = stmt->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    // Each row goes straight from the reader into the vector.
    using Answer = std::invoke_result_t<Read&, const Statement&>;
    if constexpr (std::is_same_v<Answer, detail::RowType<Read>>) {
      rows.push_back(read(static_cast<const Statement&>(*stmt)));
    } else {
      auto value = read(static_cast<const Statement&>(*stmt));
      if (!value) return unexpected(std::move(value.error()));
      rows.push_back(std::move(*value));
    }
  }
  return rows;
}

// Runs a statement that returns no rows.
template <class... Args>
DbResult<void> execute(Connection& conn, std::string_view sql, const Args&... args) {
  auto stmt = conn.prepare(sql);
  if (!stmt) return unexpected(stmt.error());
  stmt->bind_all(args...);
  return stmt->run();
}

}  // namespace orv::db
