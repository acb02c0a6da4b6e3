// The front end stored inside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/assets.h"

namespace orv::shell {
namespace {

// Counts the regular files under web_export, so the check at the end fails when the embedded set
// holds files the build lacks or lacks files it holds.
TEST(EmbeddedAssets, HoldEveryBuiltFileByteForByte) {
  // web_export beside the program is the build the assets were made from.
  const std::filesystem::path built = std::filesystem::path(ORV_BINARY_DIR) / "web_export";
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(built)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // The lookup key is the path relative to web_export with forward slashes and a leading slash,
    // so web_export/js/app.js is looked up as "/js/app.js".
    const std::string path = std::filesystem::relative(entry.path(), built).generic_string();
    SCOPED_TRACE(path);
    const EmbeddedAsset* asset = find_asset("/" + path);
    ASSERT_NE(asset, nullptr);
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(decode_asset(*asset).value(), bytes);
    // Brotli output may exceed its input for small or incompressible files; the bound allows at
    // most 15 bytes of such growth.
    EXPECT_LT(asset->brotli.size(), bytes.size() + 16);
  }
  EXPECT_EQ(files, embedded_assets().size());
}

TEST(EmbeddedAssets, FindsThePageAtTheRootAndNothingElseByGuess) {
  ASSERT_NE(find_asset("/"), nullptr);
  EXPECT_EQ(find_asset("/")->path, "index.html");
  // The empty path and the bare name must give the same pointer as "/" and "/index.html", because
  // stored paths carry no leading slash.
  EXPECT_EQ(find_asset(""), find_asset("index.html"));
  EXPECT_EQ(find_asset("/index.html")->mime, "text/html; charset=utf-8");
  EXPECT_EQ(find_asset("/nope.js"), nullptr);
  // Lookups are exact: ".." is never resolved and letter case must match.
  EXPECT_EQ(find_asset("/../index.html"), nullptr);
  EXPECT_EQ(find_asset("/INDEX.HTML"), nullptr);
}

TEST(EmbeddedAssets, ADamagedFileIsReportedNotServed) {
  const EmbeddedAsset* page = find_asset("index.html");
  ASSERT_NE(page, nullptr);
  EmbeddedAsset damaged = *page;
  // Cutting the stream in half must make decoding fail rather than return a partial page.
  damaged.brotli = damaged.brotli.substr(0, damaged.brotli.size() / 2);
  EXPECT_FALSE(decode_asset(damaged));
  damaged = *page;
  // A stored size one byte off from the decoded length is also rejected.
  damaged.size += 1;
  EXPECT_FALSE(decode_asset(damaged));
}

}  // namespace
}  // namespace orv::shell
