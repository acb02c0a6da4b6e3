// The commands that write files for the page: the draft report, the error log,
// audit PDFs saved where the user chooses and the web-build export. Each
// answers the saved path, which the signed-in user's page may then open (and
// no other path). A place chosen in a dialog is refused inside the program's
// own data, as a path the page names would be.
#include <filesystem>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/dialogs.h"
#include "app/page_paths.h"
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

// Records the path so the caller's page may open it, and answers it.
std::string saved(Call& call, const fs::path& path) {
  call.session().remember_saved(path, call.user());
  return path.string();
}

// Checked like an audit PDF, so no page bytes that are not a PDF land on disk
// under a .pdf name.
Result<Text, ReportError> save_report_pdf(Call& call, const Text& company, const Text& year, const Bytes& bytes) {
  if (auto checked = report::check_pdf_bytes(as_chars(bytes)); !checked) return unexpected(checked.error());
  auto path = report::write_draft_report(company, year, as_chars(bytes));
  if (!path) return unexpected(path.error());
  return saved(call, *path);
}

Result<Text, ReportError> save_error_log(Call& call, const Text& payload) {
  auto path = report::write_error_log(payload);
  if (!path) return unexpected(path.error());
  return saved(call, *path);
}

// Nothing when the dialog has a usable answer, else why not.
std::optional<ReportError> unusable(const std::optional<fs::path>& chosen, Kind cancelled) {
  if (!chosen) return ReportError{cancelled};
  if (chosen->empty()) return ReportError{Kind::AwaitDialog, "the dialog answered an empty path"};
  return std::nullopt;
}

Dialogs* dialogs_of(Call& call) { return call.services().dialogs; }

const ReportError kNoDialogs{Kind::AwaitDialog, "no dialog can be shown here"};

// The dialog's texts are the file output's; a place inside the program's data
// is refused with the refusal's own text.
Result<Text, std::string> save_audit_pdf_file(Call& call, const Text& file_name, const Bytes& pdf_bytes) {
  const auto bytes = as_chars(pdf_bytes);
  if (auto checked = report::check_pdf_bytes(bytes); !checked) return unexpected(checked.error().display());
  const auto proposed = report::report_pdf_file_name(file_name);
  if (proposed.empty()) return unexpected(ReportError{Kind::FileNameRequired}.display());
  Dialogs* dialogs = dialogs_of(call);
  if (!dialogs) return unexpected(kNoDialogs.display());
  const auto chosen = dialogs->save_path("", proposed, {FileFilter{"PDF documents", {"pdf"}}});
  if (auto why = unusable(chosen, Kind::SaveCancelled)) return unexpected(why->display());
  if (auto checked = check_save_target(*chosen); !checked) return unexpected(std::move(checked.error()));
  if (auto written = report::write_audit_pdf(*chosen, bytes); !written) return unexpected(written.error().display());
  return saved(call, *chosen);
}

Result<Text, std::string> export_web_build(Call& call) {
  Dialogs* dialogs = dialogs_of(call);
  if (!dialogs) return unexpected(kNoDialogs.display());
  const auto chosen = dialogs->pick_folder("Choose a folder to export the web build (index.html)");
  if (auto why = unusable(chosen, Kind::ExportCancelled)) return unexpected(why->display());
  // The copy replaces what it finds in its own folder only; a folder that
  // merely holds the program's data beside it (the home folder) is fine.
  if (auto checked = check_export_folder(report::web_build_copy_path(*chosen)); !checked) {
    return unexpected(std::move(checked.error()));
  }
  auto copy = report::export_web_build_to(*chosen);
  if (!copy) return unexpected(copy.error().display());
  return saved(call, *copy);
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
