/*
 * Runs SQL on a connection for test checks, reading column 0 of each row. A failed query records a
 * non-fatal failure with the statement and error message; sql_int then answers -1 and sql_texts an
 * empty list.
 */
#include "support/sql_peek.h"

#include <gtest/gtest.h>

namespace orv::test {

std::int64_t sql_int(db::Connection& conn, const std::string& sql) {
  auto value = db::query_one(conn, sql, [](const db::Statement& row) { return row.get_int(0); });
  EXPECT_TRUE(value) << sql << ": " << value.error().message;
  return value ? *value : -1;
}

std::vector<std::string> sql_texts(db::Connection& conn, const std::string& sql) {
  auto rows = db::query_all(conn, sql, [](const db::Statement& row) { return row.get_text(0); });
  EXPECT_TRUE(rows) << sql << ": " << rows.error().message;
  return rows ? *rows : std::vector<std::string>{};
}

void sql_exec(db::Connection& conn, const std::string& sql) {
  auto done = conn.exec(sql);
  EXPECT_TRUE(done) << sql << ": " << done.error().message;
}

}  // namespace orv::test
