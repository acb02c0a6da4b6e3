/*
 * Checks the functions that write draft reports, error logs and audit PDFs to disk, each inside a
 * DataSandbox whose root the expected paths are built from. Draft reports go to the folder named
 * by ORVELLINE_REPORTS_DIR, or else to data/orvelline_modular/reports. Error logs go to
 * data/orvelline_modular/logs, and audit PDFs go to the exact path given. Failures come back as
 * errors whose display text is compared word for word.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

#include "modules/report/saved_files.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace orv::report {
namespace {

namespace fs = std::filesystem;
using test::read_file;

std::vector<std::string> names_in(const fs::path& dir) {
  // Sorting makes the comparisons independent of the order in which the directory iterator yields
  // entries.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteDraftReport, WritesIntoReportsFolderAndReplacesSameName) {
  test::DataSandbox sandbox;
  const auto dir = sandbox.root() / "reports" / "nested";
  // The nested folder does not exist yet, so the write has to create every missing level.
  sandbox.env().set("ORVELLINE_REPORTS_DIR", dir.string());

  const auto first = write_draft_report("  Acme Sdn. Bhd.  ", "2025", "%PDF first");
  ASSERT_TRUE(first.has_value()) << first.error().display();
  EXPECT_EQ(*first, dir / "Acme_Sdn._Bhd.-financial-statements-2025-draft.pdf");
  EXPECT_EQ(read_file(*first), "%PDF first");

  // Trimming the company and keeping only the year's digits map both calls to one name, so the
  // second write replaces the first.
  const auto second = write_draft_report("Acme Sdn. Bhd.", "../2025", "%PDF second");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(read_file(*first), "%PDF second");
  EXPECT_EQ(names_in(dir).size(), 1u);  // no temporary file left beside it
}

TEST(WriteDraftReport, WithoutSettingUsesReportsInAppFolder) {
  test::DataSandbox sandbox;
  sandbox.env().unset("ORVELLINE_REPORTS_DIR");
  // The length argument keeps the NUL byte and the bytes after it, and the file holds all eight.
  const auto path = write_draft_report("***", "2024", std::string("%PDF\0bin", 8));
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, sandbox.root() / "data" / "orvelline_modular" / "reports" /
                       "company-fd283955b617-financial-statements-2024-draft.pdf");
  EXPECT_EQ(read_file(*path), std::string("%PDF\0bin", 8));
}

TEST(WriteDraftReport, FolderThatCannotBeMadeAnswersItsText) {
  test::DataSandbox sandbox;
  // A plain file where a folder must go makes folder creation fail, and the system's message is
  // appended to the error text.
  std::ofstream(sandbox.root() / "plain-file") << "x";
  sandbox.env().set("ORVELLINE_REPORTS_DIR", (sandbox.root() / "plain-file" / "reports").string());
  const auto path = write_draft_report("Acme", "2025", "%PDF");
  ASSERT_FALSE(path.has_value());
  EXPECT_EQ(path.error().display(), "failed to create reports dir: Not a directory");
}

TEST(WriteErrorLog, WritesPayloadUnchangedUnderLocalTimeName) {
  test::DataSandbox sandbox;
  test::ScopedEnv tz;
  tz.set("TZ", "MYT-8");  // POSIX form: needs no time-zone database
  // tzset makes the C library reread TZ before local time is formatted into the file name.
  tzset();
  // 2026-01-15 08:30:05 UTC is 16:30:05 in Kuala Lumpur (UTC+8).
  const auto when = std::chrono::system_clock::from_time_t(1768465805);
  const std::string payload = "{\n  \"app\": \"Orvelline Modular\",\n  \"entries\": []\n}";

  // The name follows errorlog-YYYYMMDD-HHMMSS.json in local time, and the payload is written as
  // given without being checked as JSON.
  const auto path = write_error_log(payload, when);
  ASSERT_TRUE(path.has_value()) << path.error().display();
  EXPECT_EQ(*path, sandbox.root() / "data" / "orvelline_modular" / "logs" /
                       "errorlog-20260115-163005.json");
  EXPECT_EQ(read_file(*path), payload);

  // Later saves in the same second take numbered names; none replaces another.
  const auto again = write_error_log("not json at all", when);
  const auto third = write_error_log("{}", when);
  ASSERT_TRUE(again.has_value());
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(again->filename(), "errorlog-20260115-163005 (2).json");
  EXPECT_EQ(third->filename(), "errorlog-20260115-163005 (3).json");
  EXPECT_EQ(read_file(*path), payload);
  EXPECT_EQ(read_file(*again), "not json at all");
  EXPECT_EQ(read_file(*third), "{}");
  // The numbered names sort first because a space sorts before a dot in byte order.
  EXPECT_EQ(names_in(path->parent_path()), (std::vector<std::string>{"errorlog-20260115-163005 (2).json",
                                                                     "errorlog-20260115-163005 (3).json",
                                                                     "errorlog-20260115-163005.json"}));
}

TEST(WriteErrorLog, FolderThatCannotBeMadeAnswersItsText) {
  test::DataSandbox sandbox;
  // The logs folder has no setting of its own: block it where it must go.
  fs::create_directories(sandbox.root() / "data" / "orvelline_modular");
  std::ofstream(sandbox.root() / "data" / "orvelline_modular" / "logs") << "x";
  const auto path = write_error_log("{}");
  ASSERT_FALSE(path.has_value());
  EXPECT_EQ(path.error().display(), "failed to create logs folder: Not a directory");
}

TEST(WriteAuditPdf, FailuresAnswerCreateTextAndLeaveNothing) {
  test::TempDir dir;
  // Unlike the report folders, a missing parent folder is not created here.
  const auto missing_folder = write_audit_pdf(dir / "no-such-folder" / "a.pdf", "%PDF");
  ASSERT_FALSE(missing_folder.has_value());
  EXPECT_EQ(missing_folder.error().display(),
            "failed to create PDF file: No such file or directory");

  fs::create_directories(dir / "taken.pdf" / "inside");  // a folder where the file should go
  const auto onto_folder = write_audit_pdf(dir / "taken.pdf", "%PDF");
  ASSERT_FALSE(onto_folder.has_value());
  EXPECT_TRUE(onto_folder.error().display().starts_with("failed to create PDF file: "));
  // The existing folder is left in place, and no partial file appears beside it.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken.pdf"});
}

}  // namespace
}  // namespace orv::report
