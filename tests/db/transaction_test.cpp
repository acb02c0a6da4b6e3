// The owned write transaction: dropped uncommitted it rolls back, committed
// it keeps its changes, and it takes the write lock when it begins.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::db {
namespace {

class TransactionTest : public testing::Test {
 protected:
  Connection open() {
    auto conn = Connection::open((dir_ / "t.db").string());
    EXPECT_TRUE(conn);
    return std::move(*conn);
  }

  test::TempDir dir_;
  Connection conn_ = [this] {
    auto conn = open();
    test::sql_exec(conn, "CREATE TABLE t (v INTEGER)");
    return conn;
  }();
};

TEST_F(TransactionTest, DroppedUncommittedItRollsBack) {
  {
    auto tx = Transaction::begin(conn_);
    ASSERT_TRUE(tx);
    test::sql_exec(conn_, "INSERT INTO t VALUES (1)");
  }
  EXPECT_EQ(test::sql_int(conn_, "SELECT COUNT(*) FROM t"), 0);
  EXPECT_TRUE(sqlite3_get_autocommit(conn_.handle()));
}

TEST_F(TransactionTest, CommittedItKeepsItsChanges) {
  auto tx = Transaction::begin(conn_);
  ASSERT_TRUE(tx);
  test::sql_exec(conn_, "INSERT INTO t VALUES (1)");
  ASSERT_TRUE(tx->commit());
  EXPECT_TRUE(tx->commit());  // a second commit has nothing left to do
  auto other = open();
  EXPECT_EQ(test::sql_int(other, "SELECT COUNT(*) FROM t"), 1);
}

TEST_F(TransactionTest, ItHoldsTheWriteLockFromTheStart) {
  auto tx = Transaction::begin(conn_);
  ASSERT_TRUE(tx);
  auto other = open();
  sqlite3_busy_timeout(other.handle(), 0);
  auto second = Transaction::begin(other);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, SQLITE_BUSY);
}

}  // namespace
}  // namespace orv::db
