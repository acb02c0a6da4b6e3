// The commands that write files for the page (draft report, error log, audit
// PDF, web-build export) and the opener command that may open only what they
// wrote. Each answers the saved path as text, or one error text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orv::app {

class Dialogs;
class Opener;

inline constexpr std::string_view kOpenPathCommand = "plugin:opener|open_path";

Result<std::string, std::string> save_report_pdf(std::string_view company, std::string_view year,
                                                 std::string_view bytes);
Result<std::string, std::string> save_error_log(std::string_view payload);
// Checks the bytes before any dialog is shown.
Result<std::string, std::string> save_audit_pdf_file(Dialogs& dialogs, std::string_view file_name,
                                                     std::string_view pdf_bytes);
Result<std::string, std::string> export_web_build(Dialogs& dialogs);

// Opens a path that one of the commands above wrote, or the folder holding
// one; any other path is refused as the command not being allowed.
Result<void, std::string> open_saved_path(Opener& opener, const std::filesystem::path& path);

}  // namespace orv::app
