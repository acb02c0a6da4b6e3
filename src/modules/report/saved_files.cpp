/*
 * Writes the page's files: drafts under a fixed name into the reports folder, error logs under a
 * timestamped name that is numbered when taken, and audit PDFs to a chosen path, mapping each
 * platform failure to a ReportError kind.
 */
#include "modules/report/saved_files.h"

#include <ctime>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "modules/engagements/document_names.h"
#include "modules/report/file_names.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/private_files.h"

namespace orv::report {
namespace {

namespace fs = std::filesystem;
using Kind = ReportError::Kind;

// Creates the folder and its parents (new ones private to this account); the
// empty path is the current folder.
Result<void, std::string> ensure_folder(const fs::path& dir) {
  // A set error code means failure, and only its message text is kept.
  if (auto ec = platform::create_private_folders(dir)) return unexpected(ec.message());
  return {};
}

}  // namespace

fs::path reports_folder() { return platform::env_folder_or("ORVELLINE_REPORTS_DIR", "reports"); }

fs::path logs_folder() { return platform::app_folder() / "logs"; }

Result<fs::path, ReportError> write_draft_report(std::string_view company, std::string_view year,
                                                 std::string_view bytes) {
  // Counted with the same digit rule the file name uses, so "123456789" (nine digits) is refused
  // before the folder is created.
  if (report_year_digits(year).size() > kMaxReportYearDigits) {
    return unexpected(ReportError{Kind::ReportYearTooLong});
  }
  const auto dir = reports_folder();
  if (auto made = ensure_folder(dir); !made) {
    return unexpected(ReportError{Kind::CreateReportsDir, made.error()});
  }
  // The same company and year always give the same name, so the atomic write replaces the earlier
  // draft.
  auto path = dir / draft_report_file_name(company, year);
  if (auto written = platform::write_file_atomically(path, bytes); !written) {
    return unexpected(ReportError{Kind::WriteReport, written.error().message()});
  }
  return path;
}

Result<fs::path, ReportError> write_error_log(std::string_view payload,
                                              std::chrono::system_clock::time_point now) {
  const auto dir = logs_folder();
  if (auto made = ensure_folder(dir); !made) {
    return unexpected(ReportError{Kind::CreateLogsFolder, made.error()});
  }
  // localtime_r gives the local wall-clock fields that the name's %Y%m%d-%H%M%S are formatted
  // from.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // A second log in the same second gets a numbered name: no log replaces another.
  const auto name = fmt::format("errorlog-{:%Y%m%d-%H%M%S}.json", local);
  // Each try n gets its name from numbered_file_name, and the payload goes to the first free one.
  auto path = platform::write_file_to_free_name(
      dir, [&](int n) { return engagements::numbered_file_name(name, n); }, payload);
  if (!path) return unexpected(ReportError{Kind::WriteErrorLog, path.error().message()});
  return std::move(*path);
}

Result<void, ReportError> write_audit_pdf(const fs::path& path, std::string_view bytes) {
  using Stage = platform::FileWriteError::Stage;
  auto written = platform::write_file_atomically(path, bytes);
  if (written) return {};
  const auto& error = written.error();
  // Write and flush failures keep their own kinds; a failure to create, read or rename the file
  // reports as CreatePdf.
  switch (error.stage) {
    case Stage::Write: return unexpected(ReportError{Kind::WritePdf, error.message()});
    case Stage::Flush: return unexpected(ReportError{Kind::FlushPdf, error.message()});
    case Stage::Create:
    case Stage::Read:
    case Stage::Rename: break;  // the file at the chosen path could not be made
  }
  return unexpected(ReportError{Kind::CreatePdf, error.message()});
}

}  // namespace orv::report
