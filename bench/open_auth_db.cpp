// Cost of opening the main database (folder, open, schema script, ten column
// checks) on a populated file, beside a bare SQLite open and close of the same
// file in the same run.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "modules/auth/auth_db.h"

namespace {

// Each of the four measurements below makes 2000 timed calls, and the printed figure is their
// total divided by 2000.
constexpr int kRounds = 2000;
// Only printed beside the first figure as a limit; nothing here compares the result with it.
constexpr double kLimitMs = 0.3;

// Runs `once` 50 times untimed, then kRounds times on the steady clock, and returns the mean in
// ms: for example 600 ms over 2000 rounds gives 0.3 ms.
template <class F> double ms_per_round(F&& once) {
  for (int i = 0; i < 50; ++i)
    once();  // warm the page cache
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i)
    once();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRounds;
}

// Fills the file in one transaction: each recursive CTE counts i from 1 to N, and `1 + i % 3` or
// `1 + i % 400` spreads rows over firms 1 to 3 and clients 1 to 400, giving 3 firms, 60 users, 400
// clients, 4,000 documents and 20,000 audit rows. False when the open or the script fails.
bool populate() {
  auto conn = orv::auth::open_auth_db();
  if (!conn) return false;
  return conn
      ->exec("BEGIN;"
             "INSERT INTO firms (name) VALUES ('Tan & Co'), ('Lim Partners'), ('Wong Audit');"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
             "INSERT INTO users (username, password_hash, display_name, role, firm_id) "
             "SELECT 'user' || i, 'h', 'User ' || i, 'accountant', 1 + i % 3 FROM n;"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO clients (firm_id, name, fye) SELECT 1 + i % 3, 'Client ' || i, '2025-12-31' FROM n;"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
             "INSERT INTO documents (client_id, file_name, file_kind) SELECT 1 + i % 400, 'doc' || i, 'pdf' "
             "FROM n;"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO audit_trails (client_id, action, detail) SELECT 1 + i % 400, 'document_add', 'row "
             "' || i "
             "FROM n;"
             "COMMIT;")
      .has_value();
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so it needs the string's own writable buffer.
  if (!mkdtemp(dir.data())) return 1;
  // Set before populate and auth_db_path are first called.
  setenv("ORVELLINE_AUTH_DIR", dir.c_str(), 1);
  if (!populate()) {
    std::fprintf(stderr, "could not populate %s\n", dir.c_str());
    return 1;
  }
  // The bare opens use this path, so both sides time the same populated file.
  const std::string path = orv::auth::auth_db_path().string();

  // What an operation really pays: the open and its first query, which makes
  // SQLite read the schema.
  const auto first_query = [&](orv::db::Connection& conn) {
    // Binds ?1 to 1, the first firm inserted by populate.
    return orv::db::query_one(
               conn, "SELECT name FROM firms WHERE id = ?1",
               [](const orv::db::Statement& row) { return row.get_text(0); }, 1)
        .has_value();
  };

  // Collects failures across every round with |=; the timings still finish and the run then exits
  // 1 without printing.
  bool failed = false;
  // The returned value is discarded within the same full expression, so its destruction falls
  // inside the timed round.
  const double ours = ms_per_round([&] { failed |= !orv::auth::open_auth_db(); });
  const double bare = ms_per_round([&] { failed |= !orv::db::Connection::open(path); });
  const double ours_query = ms_per_round([&] {
    auto conn = orv::auth::open_auth_db();
    failed |= !conn || !first_query(*conn);
  });
  const double bare_query = ms_per_round([&] {
    auto conn = orv::db::Connection::open(path);
    failed |= !conn || !first_query(*conn);
  });
  // The folder is removed before the failure check, so a failed run also leaves nothing behind.
  std::filesystem::remove_all(dir);
  if (failed) return 1;

  std::printf("open_auth_db (populated file):     %.4f ms per open (limit %.1f ms)\n", ours, kLimitMs);
  std::printf("plain sqlite open + close:         %.4f ms per open\n", bare);
  // A ratio such as 0.06 / 0.02 prints as 3.0x.
  std::printf("ratio: %.1fx the plain open\n", ours / bare);
  std::printf("open_auth_db + first query:        %.4f ms\n", ours_query);
  std::printf("plain open + the same first query: %.4f ms\n", bare_query);
  std::printf("ratio: %.1fx the plain open and query\n", ours_query / bare_query);
  return 0;
}
