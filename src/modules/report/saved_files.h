// Writing the files the page hands over: draft reports into the reports
// folder, error logs into the logs folder, audit PDFs where the user chose.
// Every file is written whole in one step, never leaving half a file, with
// mode 0600 whatever the umask or the folder's own mode.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "core/result.h"
#include "modules/report/report_error.h"

namespace orv::report {

// ORVELLINE_REPORTS_DIR as given (empty: the current folder; not valid
// Unicode: unset), else "reports" in the application folder.
std::filesystem::path reports_folder();

// "logs" in the application folder; no setting changes it.
std::filesystem::path logs_folder();

// Writes the bytes unchanged to draft_report_file_name(company, year) in the
// reports folder (created when missing), replacing the earlier draft of that
// company and year. A year of more than kMaxReportYearDigits digits is refused
// before anything is made.
Result<std::filesystem::path, ReportError> write_draft_report(std::string_view company,
                                                              std::string_view year,
                                                              std::string_view bytes);

// Writes the payload unchanged to "errorlog-%Y%m%d-%H%M%S.json" (local time of
// `now`) in the logs folder (created when missing); when that name is taken
// (a second log in the same second), to "errorlog-... (2).json" and so on.
Result<std::filesystem::path, ReportError> write_error_log(
    std::string_view payload,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Writes the bytes to the path the user chose, replacing a file there (the
// save dialog has asked the user first).
Result<void, ReportError> write_audit_pdf(const std::filesystem::path& path,
                                          std::string_view bytes);

}  // namespace orv::report
