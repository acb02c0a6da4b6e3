/*
 * Checks write_file_atomically, AtomicFile, copy_file_atomically and replace_with_symlink through
 * three things: the target's content, its mode, and the number of entries in its folder. An entry
 * count of one shows that no temporary sibling was left behind, whether the write succeeded or
 * failed. The last test checks how resource_folder picks between an environment setting and
 * folders found from the executable's location.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>


#include "platform/atomic_file.h"
#include "platform/resource_folder.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using Stage = FileWriteError::Stage;

// Counts every entry in `dir`, temporary files included.
std::size_t entries_in(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A file readable by others before is private once replaced.
TEST(WriteFileAtomically, ReplacesContentAndLeavesThePrivateMode) {
  test::TempDir dir;
  const auto target = dir / "report.pdf";
  ASSERT_TRUE(write_file_atomically(target, "first").has_value());
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);

  // The length of 7 keeps the embedded NUL, so a write that stops at the first NUL would fail the
  // check.
  ASSERT_TRUE(write_file_atomically(target, std::string("sec\0ond", 7)).has_value());
  EXPECT_EQ(read_file(target), std::string("sec\0ond", 7));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(WriteFileAtomically, NewFileIsPrivateWhateverTheUmask) {
  // The umask is restored right after the write so later code is unaffected. Every mask must still
  // give mode 0600.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{027}}) {
    test::TempDir dir;
    const mode_t old = ::umask(mask);
    const auto written = write_file_atomically(dir / "a.json", "{}");
    ::umask(old);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(static_cast<unsigned>(fs::status(dir / "a.json").permissions()), 0600u) << "umask " << mask;
  }
}

TEST(WriteFileAtomically, FailureLeavesTargetAndNoTemporaryFile) {
  test::TempDir dir;
  // With a missing parent folder, the failure is reported at the Create stage with ENOENT.
  const auto missing = write_file_atomically(dir / "none" / "a.pdf", "x");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().stage, Stage::Create);
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);

  fs::create_directories(dir / "busy" / "child");  // rename cannot replace a non-empty folder
  const auto busy = write_file_atomically(dir / "busy", "x");
  ASSERT_FALSE(busy.has_value());
  // The failed rename leaves the folder intact and leaves only `busy` in `dir`.
  EXPECT_EQ(busy.error().stage, Stage::Rename);
  EXPECT_TRUE(fs::is_directory(dir / "busy" / "child"));
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFile, DroppedWithoutCommitLeavesTargetUntouched) {
  test::TempDir dir;
  const auto target = dir / "log.json";
  ASSERT_TRUE(write_file_atomically(target, "old").has_value());
  {
    // The file is written but never committed. Dropping it must keep "old" and remove the
    // temporary file.
    auto file = AtomicFile::create(target);
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(file->write("half of the new").has_value());
  }
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(CopyFileAtomically, CopiesBytesAndModeAndRefusesNonFiles) {
  test::TempDir dir;
  std::string big(200000, '\0');
  // Byte i is the low eight bits of i*7, so a shifted, truncated or zeroed copy differs.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(write_file_atomically(dir / "src.bin", big).has_value());
  fs::permissions(dir / "src.bin", fs::perms::owner_all);

  ASSERT_TRUE(copy_file_atomically(dir / "src.bin", dir / "dst.bin").has_value());
  EXPECT_EQ(read_file(dir / "dst.bin"), big);
  EXPECT_EQ(fs::status(dir / "dst.bin").permissions(), fs::perms::owner_all);

  // Copying from a FIFO is refused at the Read stage, and the destination is never created.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const auto from_fifo = copy_file_atomically(dir / "pipe", dir / "from-pipe");
  ASSERT_FALSE(from_fifo.has_value());
  EXPECT_EQ(from_fifo.error().stage, Stage::Read);
  EXPECT_FALSE(fs::exists(dir / "from-pipe"));
}

TEST(ReplaceWithSymlink, ReplacesFileWithLink) {
  test::TempDir dir;
  ASSERT_TRUE(write_file_atomically(dir / "link", "a file first").has_value());
  // The relative target is stored as given, not resolved.
  ASSERT_TRUE(replace_with_symlink(dir / "link", "../elsewhere").has_value());
  EXPECT_EQ(fs::read_symlink(dir / "link"), "../elsewhere");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(ResourceFolder, SettingFirstThenExecutableFolder) {
  test::ScopedEnv env;
  env.set("ORVELLINE_RESOURCE_DIR", "/opt/orvelline-resources");
  EXPECT_EQ(resource_folder().value(), "/opt/orvelline-resources");

  // An empty value counts as unset. The share folder under the executable's parent folder is then
  // used if it exists, and otherwise the executable's own folder.
  env.set("ORVELLINE_RESOURCE_DIR", "");
  const auto exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  const auto installed = (exe_dir / ".." / "share" / "orvelline").lexically_normal();
  EXPECT_EQ(resource_folder().value(), fs::is_directory(installed) ? installed : exe_dir);
}

}  // namespace
}  // namespace orv::platform
