// A write transaction owned like a handle: begun IMMEDIATE (the write lock is
// taken at once, waiting out the busy timeout, so two writers never both read
// and then collide), rolled back when dropped uncommitted.
#pragma once

#include <utility>

#include "db/sqlite.h"

namespace orv::db {

class Transaction {
 public:
  static DbResult<Transaction> begin(Connection& conn);

  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction(Transaction&& other) noexcept : conn_(std::exchange(other.conn_, nullptr)) {}
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // Ends the transaction keeping its changes; a failed commit rolls back.
  DbResult<void> commit();

 private:
  explicit Transaction(Connection& conn) : conn_(&conn) {}
  Connection* conn_ = nullptr;
};

}  // namespace orv::db
