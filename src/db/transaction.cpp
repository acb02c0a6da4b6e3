#include "db/transaction.h"

namespace orv::db {

DbResult<Transaction> Transaction::begin(Connection& conn) {
  if (auto begun = conn.exec("BEGIN IMMEDIATE;"); !begun) return unexpected(std::move(begun.error()));
  return Transaction(conn);
}

Transaction::~Transaction() {
  if (conn_) (void)conn_->exec("ROLLBACK;");
}

DbResult<void> Transaction::commit() {
  Connection* conn = std::exchange(conn_, nullptr);
  if (!conn) return {};
  auto committed = conn->exec("COMMIT;");
  // A commit that fails (SQLITE_BUSY among others) may leave the transaction
  // open; never hand the connection back inside it.
  if (!committed && !sqlite3_get_autocommit(conn->handle())) (void)conn->exec("ROLLBACK;");
  return committed;
}

}  // namespace orv::db
