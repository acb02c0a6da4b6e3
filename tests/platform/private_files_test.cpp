// The program's folders and files are private to the account that runs it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/private_files.h"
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

TEST(PrivateFiles, FilesAreCreated0600AndOpenOnesTightened) {
  test::TempDir dir;
  EXPECT_FALSE(make_private_file(dir / "new.db"));
  EXPECT_EQ(mode_of(dir / "new.db"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::file_size(dir / "new.db"), 0u);

  std::ofstream(dir / "old.db") << "kept";
  fs::permissions(dir / "old.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
  EXPECT_FALSE(make_private_file(dir / "old.db"));
  EXPECT_EQ(mode_of(dir / "old.db"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::file_size(dir / "old.db"), 4u);
}

}  // namespace
}  // namespace orv::platform
