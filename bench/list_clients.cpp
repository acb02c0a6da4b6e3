// eng_list_clients through the dispatcher with 10,000 clients in one firm,
// beside the raw SQLite work it wraps in the same run: open the database, run
// the same query, read every row into a record, close. Called by an admin
// (no scope to look up) and by an accountant of the firm (its firms looked up
// and every row checked). Each figure is the median of many calls, the pieces
// timed side by side in each round, each ratio printed beside its limit; the
// operation alone and the writing of the answer show where the time goes.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "dispatch_bench.h"
#include "modules/engagements/clients.h"
#include "records/write.h"

namespace {

using orv::bench::invoke;
using orv::bench::require;
constexpr double kLimit = 1.5;
constexpr int kClients = 10000;

// A firm, an admin and an accountant of the firm through the commands; the
// clients straight into the table, half of them with their particulars.
void fill_practice(orv::app::Dispatcher& dispatcher, const std::filesystem::path& db_path) {
  require(invoke(dispatcher, "auth_create_firm", R"({"name":"Bench Firm"})"), "auth_create_firm");
  for (const char* role : {"admin", "accountant"}) {
    const std::string req = std::string(R"({"req":{"username":")") + role +
                            R"(","password":"bench-pw","displayName":"D","role":")" + role + R"(","firmId":1}})";
    require(invoke(dispatcher, "auth_create_user", req), "auth_create_user");
    if (std::string(role) == "admin") {
      require(invoke(dispatcher, "auth_login", R"({"username":"admin","password":"bench-pw"})"), "auth_login");
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) std::exit(1);
  char* error = nullptr;
  const std::string fill =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kClients) +
      ") INSERT INTO clients (firm_id, name, registration_no, entity_type, fye, email) "
      "SELECT 1, printf('Client %05d Sdn Bhd', (i * 7919) % 100003), "
      "CASE WHEN i % 2 = 0 THEN printf('%07d-A', i) END, CASE WHEN i % 2 = 0 THEN 'Sdn Bhd' END, "
      "CASE WHEN i % 2 = 0 THEN '2024-12-31' END, CASE WHEN i % 2 = 0 THEN printf('c%d@example.org', i) END "
      "FROM n";
  if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error);
    std::exit(1);
  }
  sqlite3_close(db);
}

struct Row {
  std::int64_t id, firm_id;
  std::string name;
  std::optional<std::string> registration_no, entity_type, fye, email;
  std::string status, created_at;
  std::optional<std::string> released_at;
};

// Open, query, read every row, close: the least any listing of clients can do.
std::size_t raw_list_clients(const std::filesystem::path& db_path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(db_path.c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, firm_id, name, registration_no, entity_type, fye, email, status, created_at, "
                     "released_at FROM clients WHERE firm_id = ?1 ORDER BY name",
                     -1, &stmt, nullptr);
  sqlite3_bind_int64(stmt, 1, 1);
  auto text = [&](int column) {
    auto p = sqlite3_column_text(stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
  };
  auto optional_text = [&](int column) -> std::optional<std::string> {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    return text(column);
  };
  std::vector<Row> rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    rows.push_back(Row{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1), text(2), optional_text(3),
                       optional_text(4), optional_text(5), optional_text(6), text(7), text(8), optional_text(9)});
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
    // The accountant signs in on a dispatcher of its own, so both callers are
    // timed side by side.
    orv::app::Dispatcher staff_dispatcher(orv::app::Services{});
    require(invoke(staff_dispatcher, "auth_login", R"({"username":"accountant","password":"bench-pw"})"),
            "auth_login");
    const std::string body = R"({"firmId":1})";

    auto answer = invoke(dispatcher, "eng_list_clients", body);
    require(answer, "eng_list_clients");
    const auto listed = nlohmann::json::parse(answer.json).size();
    if (listed != kClients || raw_list_clients(db_path) != kClients) {
      std::fprintf(stderr, "expected %d clients, the command listed %zu\n", kClients, listed);
      return 1;
    }

    constexpr int kRuns = 61;
    for (int i = 0; i < 5; ++i) {
      raw_list_clients(db_path);
      invoke(dispatcher, "eng_list_clients", body);
      invoke(staff_dispatcher, "eng_list_clients", body);
    }
    const auto clients = orv::engagements::list_clients(1).value();
    const auto [raw, as_admin, as_accountant, operation, writing] = orv::bench::medians_side_by_side(
        kRuns, [&] { raw_list_clients(db_path); }, [&] { invoke(dispatcher, "eng_list_clients", body); },
        [&] { invoke(staff_dispatcher, "eng_list_clients", body); },
        [&] { (void)orv::engagements::list_clients(1); }, [&] { (void)orv::records::to_json_text(clients); });

    std::printf("eng_list_clients, median of %d calls (%d clients in one firm)\n", kRuns, kClients);
    std::printf("%-48s %10.1f us\n", "raw SQLite: open, query, read rows, close", raw);
    orv::bench::print_ratio("eng_list_clients through the dispatcher (admin)", as_admin, raw, kLimit);
    orv::bench::print_ratio("eng_list_clients through the dispatcher (staff)", as_accountant, raw, kLimit);
    std::printf("  of which: list_clients operation alone     %10.1f us   ratio %5.2f\n", operation, operation / raw);
    std::printf("  of which: writing the answer's JSON        %10.1f us   ratio %5.2f\n", writing, writing / raw);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
