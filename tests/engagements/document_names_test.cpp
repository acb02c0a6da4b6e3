// The names of stored documents: the last component of a source path, the
// kind of a file name, the cleaned stored name and the numbered names.
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "modules/engagements/document_names.h"

namespace orv::engagements {
namespace {

// Trailing slashes and "." components are skipped. A last real component of "..", or no component
// at all, gives none, while "..." is an ordinary name.
TEST(LastPathComponent, IgnoresTrailingSlashesAndDotsButNotDotDot) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> last;
  };
  const Case cases[] = {
      {"/home/a/TB 2024.xlsx", "TB 2024.xlsx"},
      {"TB.xlsx", "TB.xlsx"},
      {"/a/b/", "b"},  // std::filesystem::path says ""
      {"/a/b//", "b"},
      {"/a/b/.", "b"},
      {"a/./b", "b"},
      {"/a/..", std::nullopt},  // std::filesystem::path says ".."
      {"a/../", std::nullopt},
      {"..", std::nullopt},
      {"/", std::nullopt},
      {".", std::nullopt},
      {"./.", std::nullopt},
      {"", std::nullopt},
      {".hidden", ".hidden"},
      {"/a/...", "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(last_path_component(c.path), c.last);
  }
}

// The kind comes from the lower-cased text after the last ".", unless that "." is the first
// character. Only the listed extensions have a kind, so "tif" and "csv" are "other".
TEST(FileKind, ByTheLowerCasedExtension) {
  struct Case {
    const char* name;
    const char* kind;
  };
  const Case cases[] = {
      {"a.pdf", "pdf"},          {"A.PDF", "pdf"},       {"q.xls", "excel"},        {"Q1 (final).xlsx", "excel"},
      {"Scan 01.PNG", "image"},  {"x.jpg", "image"},     {"x.JPEG", "image"},       {"x.bmp", "image"},
      {"x.tiff", "image"},       {"x.tif", "other"},     {"x.csv", "other"},        {"README", "other"},
      {".pdf", "other"},  // its only "." is its first character
      {"a.", "other"},           {"a.tar.pdf", "pdf"},   {"..pdf", "pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_kind_of(c.name), c.kind);
  }
}

// Letters, digits, ".", "-" and "_" are kept, and every other character, counted as one code
// point, becomes one "_". The result is cut to 160 characters, extension or not. For example, 150
// x's, then the space and é as "__", leaves room for only 8 of the 20 y's.
TEST(StoredName, KeepsSafeAsciiAndPutsOneUnderscorePerOtherCharacter) {
  struct Case {
    std::string name;
    std::string stored;
  };
  const Case cases[] = {
      {"Scan 01.PNG", "Scan_01.PNG"},
      {"Q1 (final).xlsx", "Q1__final_.xlsx"},
      {"caf\xC3\xA9 \xE2\x82\xAC.pdf", "caf___.pdf"},  // é and € are one character each
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"a-b_c.d", "a-b_c.d"},
      {std::string(200, 'x') + ".pdf", std::string(160, 'x')},
      {std::string(150, 'x') + " \xC3\xA9" + std::string(20, 'y'), std::string(150, 'x') + "__" + std::string(8, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sanitize_file_name(c.name), c.stored);
  }
}

// The number goes before the last ".", unless that "." is the first character. A number of 1
// leaves the name unchanged.
TEST(StoredName, NumberedNamesGoBeforeTheExtension) {
  struct Case {
    const char* name;
    int n;
    const char* numbered;
  };
  const Case cases[] = {
      {"TB_2024.xlsx", 1, "TB_2024.xlsx"},     {"TB_2024.xlsx", 2, "TB_2024 (2).xlsx"},
      {"a.tar.gz", 3, "a.tar (3).gz"},         {"README", 2, "README (2)"},
      {".hidden", 2, ".hidden (2)"},           {"x.", 2, "x (2)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(numbered_file_name(c.name, c.n), c.numbered);
  }
}

}  // namespace
}  // namespace orv::engagements
