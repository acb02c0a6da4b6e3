// Command round trips through the dispatcher beside the raw SQLite work they
// wrap, in the same run: auth_list_users over 1,000 users against opening the
// database, running the same query and closing it; and greet, the bare cost of
// a dispatch, against that same raw query. Each figure is the median of many
// calls, the pieces timed side by side in each round; each ratio is printed
// beside its limit. The operation alone and the writing of its answer are
// shown too, so a ratio over the limit says where the time goes.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "dispatch_bench.h"
#include "modules/auth/accounts.h"
#include "records/write.h"

namespace {

using orv::bench::invoke;
using orv::bench::median_micros;
using orv::bench::require;
constexpr double kLimit = 1.5;
constexpr int kUsers = 1000;

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error);
    std::exit(1);
  }
}

// The admin and a firm through the commands; the other users straight into
// the table with the admin's password hash (hashing each would take minutes).
void fill_practice(orv::app::Dispatcher& dispatcher, const std::filesystem::path& db_path) {
  require(invoke(dispatcher, "auth_create_firm", R"({"name":"Bench Firm"})"), "auth_create_firm");
  require(invoke(dispatcher, "auth_create_user",
                 R"({"req":{"username":"admin","password":"bench-pw","displayName":"Admin","role":"admin","firmId":1}})"),
          "auth_create_user");
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) std::exit(1);
  exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
       "INSERT INTO users (username, password_hash, display_name, email, role, firm_id) "
       "SELECT printf('user%04d', i), (SELECT password_hash FROM users WHERE username = 'admin'), "
       "printf('User %d', i), CASE WHEN i % 2 = 0 THEN printf('user%d@example.org', i) END, "
       "'accountant', CASE WHEN i % 3 = 0 THEN NULL ELSE 1 END FROM n");
  sqlite3_close(db);
  require(invoke(dispatcher, "auth_login", R"({"username":"admin","password":"bench-pw"})"), "auth_login");
}

struct Row {
  std::int64_t id;
  std::string username, display_name, email, role, firm_name, created_at;
  std::int64_t firm_id;
};

// Open, query, read every row, close: the least any listing of users can do.
std::size_t raw_list_users(const std::filesystem::path& db_path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(db_path.c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT u.id, u.username, u.display_name, u.email, u.role, u.firm_id, f.name, u.created_at "
                     "FROM users u LEFT JOIN firms f ON f.id = u.firm_id ORDER BY u.username",
                     -1, &stmt, nullptr);
  auto text = [&](int column) {
    auto p = sqlite3_column_text(stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
  };
  std::vector<Row> rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    rows.push_back(Row{sqlite3_column_int64(stmt, 0), text(1), text(2), text(3), text(4), text(6), text(7),
                       sqlite3_column_int64(stmt, 5)});
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows.size();
}

}  // namespace

int main() {
  const auto root = orv::bench::make_data_folder();
  const auto db_path = root / "auth" / "auth.db";
  {
    orv::app::Dispatcher dispatcher(orv::app::Services{});
    fill_practice(dispatcher, db_path);

    std::size_t listed = 0;
    auto answer = invoke(dispatcher, "auth_list_users", "{}");
    require(answer, "auth_list_users");
    listed = nlohmann::json::parse(answer.json).size();
    if (listed != kUsers || raw_list_users(db_path) != kUsers) {
      std::fprintf(stderr, "expected %d users, the command listed %zu\n", kUsers, listed);
      return 1;
    }

    constexpr int kRuns = 301;
    // Interleaved warm-up so both paths start with a warm page cache.
    for (int i = 0; i < 20; ++i) {
      raw_list_users(db_path);
      invoke(dispatcher, "auth_list_users", "{}");
    }
    const auto users = orv::auth::list_users().value();
    const auto [raw, listed_users, operation, writing] = orv::bench::medians_side_by_side(
        kRuns, [&] { raw_list_users(db_path); }, [&] { invoke(dispatcher, "auth_list_users", "{}"); },
        [&] { (void)orv::auth::list_users(); }, [&] { (void)orv::records::to_json_text(users); });
    double greet = median_micros(20 * kRuns, [&] { invoke(dispatcher, "greet", R"({"name":"Bench"})"); });

    std::printf("Command round trips, median of %d calls (%d users)\n", kRuns, kUsers);
    std::printf("%-44s %10.1f us\n", "raw SQLite: open, query, read rows, close", raw);
    orv::bench::print_ratio("auth_list_users through the dispatcher", listed_users, raw, kLimit);
    orv::bench::print_ratio("greet through the dispatcher", greet, raw, kLimit);
    std::printf("  of which: list_users operation alone %10.1f us   ratio %5.2f\n", operation, operation / raw);
    std::printf("  of which: writing the answer's JSON  %10.1f us   ratio %5.2f\n", writing, writing / raw);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
