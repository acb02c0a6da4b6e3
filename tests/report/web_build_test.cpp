/*
 * Checks copy_dir_recursive, which copies a folder tree and keeps symbolic links as links. It also
 * checks export_web_build_to, which copies the web_export folder found under
 * ORVELLINE_RESOURCE_DIR into a chosen folder. copy_dir_recursive reports failure as a
 * std::error_code, while export_web_build_to gives an error with display text.
 */
#include <gtest/gtest.h>

#include "modules/report/web_build.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace orv::report {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// A small web build: a nested folder, an empty folder, a link to a file and a
// link to a folder outside the tree (which must not be descended into).
fs::path make_web_build(const fs::path& root) {
  const auto build = root / "web_export";
  write_file(build / "index.html", "<!doctype html>");
  write_file(build / "assets" / "js" / "app.js", "console.log(1)");
  fs::create_directories(build / "empty");
  // The target is relative and is expected to stay exactly as written in the copy.
  fs::create_symlink("index.html", build / "home.html");
  write_file(root / "outside" / "secret.txt", "not part of the build");
  // An absolute link to a folder outside the build.
  fs::create_directory_symlink(root / "outside", build / "outside-link");
  return build;
}

TEST(CopyDirRecursive, CopiesTreeWithLinksAsLinks) {
  test::TempDir dir;
  const auto source = make_web_build(dir.path());
  // The target's parent folders do not exist, so the copy has to create them.
  const auto target = dir / "deep" / "er" / "copy";

  ASSERT_TRUE(copy_dir_recursive(source, target).has_value());
  EXPECT_EQ(read_file(target / "index.html"), "<!doctype html>");
  EXPECT_EQ(read_file(target / "assets" / "js" / "app.js"), "console.log(1)");
  EXPECT_TRUE(fs::is_directory(target / "empty"));
  EXPECT_TRUE(fs::is_empty(target / "empty"));
  ASSERT_TRUE(fs::is_symlink(target / "home.html"));
  EXPECT_EQ(fs::read_symlink(target / "home.html"), "index.html");
  ASSERT_TRUE(fs::is_symlink(target / "outside-link"));
  // The link is copied as the path it names, not resolved, so reading it back gives the same
  // absolute path.
  EXPECT_EQ(fs::read_symlink(target / "outside-link"), dir / "outside");
}

TEST(CopyDirRecursive, MergesIntoExistingCopy) {
  test::TempDir dir;
  const auto source = make_web_build(dir.path());
  const auto target = dir / "copy";
  // Files already in the target are overwritten when the build has a file of the same name and are
  // left alone otherwise.
  write_file(target / "index.html", "old page");
  write_file(target / "mine.txt", "kept");
  fs::create_symlink("mine.txt", target / "home.html");  // a link replaced by the build's link

  ASSERT_TRUE(copy_dir_recursive(source, target).has_value());
  EXPECT_EQ(read_file(target / "index.html"), "<!doctype html>");
  EXPECT_EQ(read_file(target / "mine.txt"), "kept");
  EXPECT_EQ(fs::read_symlink(target / "home.html"), "index.html");
}

TEST(CopyDirRecursive, StopsAtFirstFailureAndRefusesCopyIntoItself) {
  test::TempDir dir;
  const auto source = make_web_build(dir.path());

  EXPECT_EQ(copy_dir_recursive(dir / "missing", dir / "copy").error(),
            std::make_error_code(std::errc::no_such_file_or_directory));

  // A file sits where the build has its assets folder, so the copy must fail.
  write_file(dir / "copy" / "assets", "a file where the build has a folder");
  EXPECT_FALSE(copy_dir_recursive(source, dir / "copy").has_value());

  // Copying into a folder inside the source is refused before anything is created there.
  EXPECT_EQ(copy_dir_recursive(source, source / "web_export").error(),
            std::make_error_code(std::errc::invalid_argument));
  EXPECT_FALSE(fs::exists(source / "web_export"));
}

TEST(ExportWebBuild, CopiesResourceFolderBuildUnderChosenFolder) {
  test::TempDir dir;
  test::ScopedEnv env;
  make_web_build(dir / "resources");
  env.set("ORVELLINE_RESOURCE_DIR", (dir / "resources").string());

  const auto copy = export_web_build_to(dir / "chosen");
  ASSERT_TRUE(copy.has_value()) << copy.error().display();
  EXPECT_EQ(*copy, dir / "chosen" / "web_export");
  EXPECT_EQ(read_file(*copy / "assets" / "js" / "app.js"), "console.log(1)");
}

TEST(ExportWebBuild, MissingBuildAnswersExpectedPathAndCreatesNothing) {
  test::TempDir dir;
  test::ScopedEnv env;
  fs::create_directories(dir / "resources");
  // A file named web_export is not accepted as a build. The check runs before the chosen folder is
  // made.
  write_file(dir / "resources" / "web_export", "a file, not a folder");
  env.set("ORVELLINE_RESOURCE_DIR", (dir / "resources").string());

  const auto copy = export_web_build_to(dir / "chosen");
  ASSERT_FALSE(copy.has_value());
  EXPECT_EQ(copy.error().display(), "web build not found next to the app (expected " +
                                        (dir / "resources" / "web_export").string() + ")");
  EXPECT_FALSE(fs::exists(dir / "chosen"));
}

}  // namespace
}  // namespace orv::report
