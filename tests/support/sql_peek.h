// Looks into a database in tests: one integer, or one text per row, with a
// test failure (and -1 or no rows) when the query fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite.h"

namespace orv::test {

std::int64_t sql_int(db::Connection& conn, const std::string& sql);
std::vector<std::string> sql_texts(db::Connection& conn, const std::string& sql);
// Runs statements that answer no rows, failing the test when they fail.
void sql_exec(db::Connection& conn, const std::string& sql);

}  // namespace orv::test
