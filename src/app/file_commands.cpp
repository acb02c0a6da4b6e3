// The commands that write files for the page: the draft report, the error log,
// audit PDFs saved where the user chooses and the web-build export. Each
// answers the saved path, which the page may then open (and no other path).
#include <filesystem>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/dialogs.h"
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
using Text = std::string;
using Bytes = records::Bytes;

std::string_view as_chars(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Records the path so the page may open it, and answers it.
std::string saved(const fs::path& path) {
  saved_paths().remember(path);
  return path.string();
}

// Checked like an audit PDF, so no page bytes that are not a PDF land on disk
// under a .pdf name.
Result<Text, ReportError> save_report_pdf(const Text& company, const Text& year, const Bytes& bytes) {
  if (auto checked = report::check_pdf_bytes(as_chars(bytes)); !checked) return unexpected(checked.error());
  auto path = report::write_draft_report(company, year, as_chars(bytes));
  if (!path) return unexpected(path.error());
  return saved(*path);
}

Result<Text, ReportError> save_error_log(const Text& payload) {
  auto path = report::write_error_log(payload);
  if (!path) return unexpected(path.error());
  return saved(*path);
}

// Nothing when the dialog has a usable answer, else why not.
std::optional<ReportError> unusable(const std::optional<fs::path>& chosen, Kind cancelled) {
  if (!chosen) return ReportError{cancelled};
  if (chosen->empty()) return ReportError{Kind::AwaitDialog, "the dialog answered an empty path"};
  return std::nullopt;
}

Dialogs* dialogs_of(Call& call) { return call.services().dialogs; }

const ReportError kNoDialogs{Kind::AwaitDialog, "no dialog can be shown here"};

Result<Text, ReportError> save_audit_pdf_file(Call& call, const Text& file_name, const Bytes& pdf_bytes) {
  const auto bytes = as_chars(pdf_bytes);
  if (auto checked = report::check_pdf_bytes(bytes); !checked) return unexpected(checked.error());
  const auto proposed = report::report_pdf_file_name(file_name);
  if (proposed.empty()) return unexpected(ReportError{Kind::FileNameRequired});
  Dialogs* dialogs = dialogs_of(call);
  if (!dialogs) return unexpected(kNoDialogs);
  const auto chosen = dialogs->save_path("", proposed, {FileFilter{"PDF documents", {"pdf"}}});
  if (auto why = unusable(chosen, Kind::SaveCancelled)) return unexpected(*why);
  if (auto written = report::write_audit_pdf(*chosen, bytes); !written) return unexpected(written.error());
  return saved(*chosen);
}

Result<Text, ReportError> export_web_build(Call& call) {
  Dialogs* dialogs = dialogs_of(call);
  if (!dialogs) return unexpected(kNoDialogs);
  const auto chosen = dialogs->pick_folder("Choose a folder to export the web build (index.html)");
  if (auto why = unusable(chosen, Kind::ExportCancelled)) return unexpected(*why);
  auto copy = report::export_web_build_to(*chosen);
  if (!copy) return unexpected(copy.error());
  return saved(*copy);
}

}  // namespace

void add_file_commands(Registry& r) {
  // Staff only; a registered client's draft only by staff of its firm.
  r.add(sync("save_report_pdf", access::staff_in_scope, save_report_pdf,
             arg<Text>("company").in_scope(MarkKind::ReportCompany), arg<Text>("year"), arg<Bytes>("bytes")));
  r.add(sync("save_error_log", access::anyone, save_error_log, arg<Text>("payload")));
  r.add(async("save_audit_pdf_file", access::signed_in, save_audit_pdf_file,
              arg<Text>("fileName"), arg<Bytes>("pdfBytes")));
  r.add(async("export_web_build", access::signed_in, export_web_build));
}

}  // namespace orv::app
