// Sign-in against one raw Argon2id verification of the same stored hash, in
// the same run: the account lookup, the audit row and the two database opens
// around the verification should add little. Also times a sign-in with an
// unknown name, which should cost the same as a wrong password.
#include <argon2.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "modules/auth/accounts.h"
#include "modules/auth/audit.h"
#include "modules/auth/auth_db.h"
#include "modules/auth/sign_in.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;
constexpr double kTargetRatio = 1.10;
constexpr const char* kPassword = "bench-password";

template <class F>
double millis(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int fail(const std::string& what) {
  fmt::print(stderr, "sign_in: {}\n", what);
  return 1;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/orv-bench-sign-in-XXXXXX";
  if (!mkdtemp(pattern)) return fail("cannot make a temporary folder");
  const std::filesystem::path folder = pattern;
  setenv("ORVELLINE_AUTH_DIR", folder.c_str(), 1);

  int status = 0;
  [&] {
    auto user = orv::auth::create_user({"bench_user", kPassword, "Bench User", std::nullopt, "auditor", std::nullopt});
    if (!user) {
      status = fail(user.error().display());
      return;
    }
    auto conn = orv::auth::open_auth_db();
    if (!conn) {
      status = fail(conn.error().display());
      return;
    }
    auto hash = orv::db::query_one(
        *conn, "SELECT password_hash FROM users WHERE id = ?1",
        [](const orv::db::Statement& row) { return row.get_text(0); }, user->id);
    if (!hash) {
      status = fail(hash.error().message);
      return;
    }

    // Warm-up: the first unknown name also makes the stand-in hash.
    (void)orv::auth::login("bench_user", kPassword);
    (void)orv::auth::login("nobody_here", kPassword);

    std::vector<double> raw, signed_in, unknown, opens, audits;
    for (int i = 0; i < kRounds; ++i) {
      raw.push_back(millis([&] {
        if (argon2id_verify(hash->c_str(), kPassword, std::char_traits<char>::length(kPassword)) != ARGON2_OK) {
          status = fail("raw verification failed");
        }
      }));
      signed_in.push_back(millis([&] {
        if (!orv::auth::login("bench_user", kPassword)) status = fail("sign-in failed");
      }));
      unknown.push_back(millis([&] { (void)orv::auth::login("nobody_here", kPassword); }));
      opens.push_back(millis([&] { (void)orv::auth::open_auth_db(); }));
      audits.push_back(millis([&] { (void)orv::auth::record_audit({.action = "bench", .detail = "bench"}); }));
    }
    const double raw_ms = median(raw);
    const double login_ms = median(signed_in);
    const double unknown_ms = median(unknown);
    fmt::print("raw argon2id_verify          {:8.2f} ms (median of {})\n", raw_ms, kRounds);
    fmt::print("login, right password        {:8.2f} ms   ratio {:.3f}   target <= {:.2f}\n", login_ms,
               login_ms / raw_ms, kTargetRatio);
    fmt::print("login, unknown user name     {:8.2f} ms   ratio {:.3f}   target <= {:.2f}\n", unknown_ms,
               unknown_ms / raw_ms, kTargetRatio);
    // Where the rest of a sign-in goes: it opens the database once itself and
    // once more for its audit row.
    fmt::print("  of which open_auth_db       {:8.2f} ms each (two per sign-in)\n", median(opens));
    fmt::print("  of which record_audit       {:8.2f} ms (its own open and one committed insert)\n", median(audits));
  }();

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
