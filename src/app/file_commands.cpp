#include "app/file_commands.h"

#include <fmt/format.h>

#include "app/dialogs.h"
#include "app/opener.h"
#include "app/saved_paths.h"
#include "modules/report/file_names.h"
#include "modules/report/pdf_bytes.h"
#include "modules/report/saved_files.h"
#include "modules/report/web_build.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using report::ReportError;
using Kind = ReportError::Kind;

unexpected<std::string> fail(Kind kind, std::string detail = {}) {
  return unexpected(ReportError{kind, std::move(detail)}.display());
}

// Records the path so the page may open it, and answers it.
std::string saved(const fs::path& path) {
  saved_paths().remember(path);
  return path.string();
}

}  // namespace

Result<std::string, std::string> save_report_pdf(std::string_view company, std::string_view year,
                                                 std::string_view bytes) {
  auto path = report::write_draft_report(company, year, bytes);
  if (!path) return unexpected(path.error().display());
  return saved(*path);
}

Result<std::string, std::string> save_error_log(std::string_view payload) {
  auto path = report::write_error_log(payload);
  if (!path) return unexpected(path.error().display());
  return saved(*path);
}

Result<std::string, std::string> save_audit_pdf_file(Dialogs& dialogs, std::string_view file_name,
                                                     std::string_view pdf_bytes) {
  if (auto checked = report::check_pdf_bytes(pdf_bytes); !checked) {
    return unexpected(checked.error().display());
  }
  const auto proposed = report::report_pdf_file_name(file_name);
  if (proposed.empty()) return fail(Kind::FileNameRequired);
  const auto chosen = dialogs.save_path("", proposed, {FileFilter{"PDF documents", {"pdf"}}});
  if (!chosen) return fail(Kind::SaveCancelled);
  if (chosen->empty()) return fail(Kind::AwaitDialog, "the dialog answered an empty path");
  if (auto written = report::write_audit_pdf(*chosen, pdf_bytes); !written) {
    return unexpected(written.error().display());
  }
  return saved(*chosen);
}

Result<std::string, std::string> export_web_build(Dialogs& dialogs) {
  const auto chosen = dialogs.pick_folder("Choose a folder to export the web build (index.html)");
  if (!chosen) return fail(Kind::ExportCancelled);
  if (chosen->empty()) return fail(Kind::AwaitDialog, "the dialog answered an empty path");
  auto copy = report::export_web_build_to(*chosen);
  if (!copy) return unexpected(copy.error().display());
  return saved(*copy);
}

Result<void, std::string> open_saved_path(Opener& opener, const fs::path& path) {
  const auto checked = saved_paths().openable(path);
  if (!checked) return unexpected(fmt::format("Command {} not allowed by ACL", kOpenPathCommand));
  return opener.open_path(*checked);
}

}  // namespace orv::app
