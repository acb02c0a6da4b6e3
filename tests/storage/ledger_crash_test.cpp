// A save killed part-way (SIGKILL, no chance to clean up) leaves the ledger
// with the whole batch or none of it, and a sound database file. The save runs
// in a child: this same test program started again with the child's filter.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "modules/storage/ledger_store.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

extern char** environ;

namespace orv::storage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kChildVariable = "ORV_LEDGER_CRASH_CHILD";
constexpr std::size_t kRows = 100'000;

records::RawRecord row(std::size_t i) {
  const auto n = std::to_string(i);
  return {"INV-" + n, "PV-" + n, "2025-03-01", "2025-03-05", static_cast<std::int64_t>(i), "SR",
          "3f2504e0-4f89-11d3-9a0c-" + n, std::nullopt, "4000", "Sale of goods, order " + n};
}

std::vector<records::RawRecord> large_batch() {
  std::vector<records::RawRecord> rows;
  rows.reserve(kRows);
  for (std::size_t i = 0; i < kRows; ++i) rows.push_back(row(i));
  return rows;
}

// Runs only inside the child started below: one large save, then exit.
TEST(LedgerCrashChild, SavesOneLargeBatch) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "started only by the crash test";
  auto saved = write_validated_batch("Crash Co", "2025", large_batch(), {});
  ASSERT_TRUE(saved) << saved.error().display();
}

pid_t start_child() {
  std::string filter = "--gtest_filter=LedgerCrashChild.SavesOneLargeBatch";
  std::string self = fs::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
  return pid;
}

std::uintmax_t size_or_zero(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

TEST(LedgerCrash, AKilledSaveLeavesTheWholeBatchOrNone) {
  test::DataSandbox sandbox;
  sandbox.env().set(kChildVariable, "1");
  const auto path = create_ledger_database("Crash Co", "2025").value();
  ASSERT_TRUE(write_validated_batch("Crash Co", "2025", {row(0)}, {}));

  const pid_t child = start_child();
  ASSERT_GT(child, 0);
  // Uncommitted pages spill into the write-ahead log once the page cache is
  // full, so a growing log means the save is under way and not yet committed.
  const auto wal = fs::path(path.string() + "-wal");
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  bool exited = false;
  int status = 0;
  while (size_or_zero(wal) < 4 * 1024 * 1024 && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  if (!exited) {
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
  }

  {
    auto conn = db::Connection::open(path.string());
    ASSERT_TRUE(conn);
    EXPECT_EQ(test::sql_texts(*conn, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    const auto rows = test::sql_int(*conn, "SELECT COUNT(*) FROM transactions_ledger");
    EXPECT_TRUE(rows == 1 || rows == static_cast<std::int64_t>(kRows) + 1) << rows << " rows";
    EXPECT_FALSE(exited) << "the save finished before it could be killed";
  }

  // The ledger takes the next save as usual.
  ASSERT_TRUE(write_validated_batch("Crash Co", "2025", {row(1)}, {}));
}

}  // namespace
}  // namespace orv::storage
