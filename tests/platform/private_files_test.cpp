// The program's folders and files are private to the account that runs it.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "db/sqlite.h"
#include "platform/private_files.h"
#include "support/loopback_peer.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

TEST(PrivateFiles, NewFoldersAre0700AndExistingOnesKeepTheirMode) {
  test::TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const auto before = mode_of(dir.path());
  EXPECT_FALSE(create_private_folders(dir / "a/b/c"));
  for (const char* sub : {"a", "a/b", "a/b/c"}) EXPECT_EQ(mode_of(dir / sub), fs::perms::owner_all) << sub;
  EXPECT_EQ(mode_of(dir.path()), before);
  EXPECT_FALSE(create_private_folders(dir / "a/b/c"));  // again: nothing to do

  std::ofstream(dir / "file") << "x";
  EXPECT_EQ(create_private_folders(dir / "file/sub"), std::errc::not_a_directory);
  EXPECT_EQ(create_private_folders(dir / "file"), std::errc::not_a_directory);
}

TEST(PrivateFiles, FilesAreCreated0600WhateverTheUmaskAndOldOnesNarrowed) {
  test::TempDir dir;
  for (const mode_t mask : {0000, 0022, 0277}) {
    SCOPED_TRACE(mask);
    const mode_t before = ::umask(mask);
    const auto file = dir / ("new-" + std::to_string(mask) + ".db");
    EXPECT_FALSE(make_private_file(file));
    ::umask(before);
    EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(file), 0u);
  }
  // Nothing is left beside the new files.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);

  std::ofstream(dir / "old.db") << "kept";
  fs::permissions(dir / "old.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
  EXPECT_FALSE(make_private_file(dir / "old.db"));
  EXPECT_EQ(mode_of(dir / "old.db"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::file_size(dir / "old.db"), 4u);
}

constexpr const char* kProbeFile = "ORV_LOCK_PROBE_FILE";
constexpr const char* kProbeExpects = "ORV_LOCK_PROBE_EXPECTS";

// Runs only inside the child started below: another program's connection
// asks for the write lock without waiting, and finds what the parent expects.
TEST(PrivateFilesLockProbe, AsksForTheWriteLock) {
  const char* file = std::getenv(kProbeFile);
  if (!file) GTEST_SKIP() << "started only by the lock test";
  auto conn = db::Connection::open_existing(file);
  ASSERT_TRUE(conn) << conn.error().display();
  sqlite3_busy_timeout(conn->handle(), 0);
  auto begun = conn->exec("BEGIN IMMEDIATE;");
  const std::string found = begun ? "free" : begun.error().code == SQLITE_BUSY ? "locked" : begun.error().display();
  EXPECT_EQ(found, std::getenv(kProbeExpects));
}

// Whether the write lock of `file` is, for another program, what `expected` says.
bool probe_finds(const fs::path& file, const std::string& expected) {
  test::ScopedEnv env;
  env.set(kProbeFile, file.string());
  env.set(kProbeExpects, expected);
  return test::run_program({fs::read_symlink("/proc/self/exe").string(),
                            "--gtest_filter=PrivateFilesLockProbe.AsksForTheWriteLock"}) == 0;
}

TEST(PrivateFiles, NarrowingADatabaseInUseKeepsSqliteLocksHeld) {
  test::TempDir dir;
  const auto file = dir / "held.db";
  ASSERT_FALSE(make_private_file(file));
  auto holder = db::Connection::open(file.string()).value();
  test::sql_exec(holder, "CREATE TABLE t (x INTEGER); BEGIN IMMEDIATE; INSERT INTO t VALUES (1);");
  ASSERT_TRUE(probe_finds(file, "locked"));

  fs::permissions(file, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  EXPECT_FALSE(make_private_file(file));
  EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write);
  // The write transaction still holds its lock: on Linux, a descriptor of the
  // file opened and closed beside it would have dropped it.
  EXPECT_TRUE(probe_finds(file, "locked"));

  test::sql_exec(holder, "COMMIT;");
  EXPECT_TRUE(probe_finds(file, "free"));
}

}  // namespace
}  // namespace orv::platform
