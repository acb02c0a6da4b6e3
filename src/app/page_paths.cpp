/*
 * Keeps the page's paths and the dialog's choices out of the program's own data:
 * program_data_folders lists the data folders afresh each time and inside_program_data tests a
 * path against each with platform::resolves_inside. check_document_source adds NUL and size tests,
 * check_document_batch applies it to each path before requiring every file to exist, and
 * check_export_folder adds the reverse test of a chosen folder holding any data folder.
 */
#include "app/page_paths.h"

#include <system_error>

#include <fmt/format.h>

#include "app/refusals.h"
#include "modules/auth/auth_db.h"
#include "modules/engagements/documents.h"
#include "modules/intake/upload.h"
#include "modules/report/saved_files.h"
#include "modules/sme/evaluation_log.h"
#include "modules/storage/ledger_store.h"
#include "platform/folders.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// Read afresh per call: the folders follow the environment, as the modules do.
std::vector<fs::path> program_data_folders() {
  return {auth::auth_dir(),       engagements::client_documents_root(), storage::ledger_dir(),
          sme::evaluation_dir(),  report::reports_folder(),             platform::app_folder()};
}

// A std::string can hold a NUL that would cut the path short at the system call, so it is refused
// outright.
bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

bool inside_program_data(const fs::path& path) {
  for (const auto& folder : program_data_folders()) {
    if (platform::resolves_inside(path, folder)) return true;
  }
  return false;
}

}  // namespace

Result<void, std::string> check_document_source(const std::string& path) {
  if (holds_nul(path)) return unexpected(refusal::path_holds_nul());
  if (inside_program_data(path)) return unexpected(refusal::path_inside_program_data(path));
  std::error_code ec;
  // file_size answers an all-ones value when it fails, so the !ec guard keeps a failed size read
  // from being refused as too large; only regular files are measured.
  if (platform::names_regular_file(path) && fs::file_size(path, ec) > kMaxDocumentBytes && !ec) {
    // kMaxDocumentBytes >> 20 is 256, so the text reads "256 MiB".
    return unexpected(refusal::document_too_large(path, fmt::format("{} MiB", kMaxDocumentBytes >> 20)));
  }
  return {};
}

Result<void, std::string> check_document_batch(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    if (auto checked = check_document_source(path); !checked) return checked;
  }
  // Existence is checked only after every path passed the data-folder and size checks.
  if (auto files = intake::require_existing_files(paths); !files) return unexpected(files.error().display());
  return {};
}

Result<void, std::string> check_save_target(const fs::path& path) {
  if (holds_nul(path.native())) return unexpected(refusal::path_holds_nul());
  if (inside_program_data(path)) return unexpected(refusal::save_inside_program_data(path.string()));
  return {};
}

Result<void, std::string> check_export_folder(const fs::path& folder) {
  if (auto checked = check_save_target(folder); !checked) return checked;
  for (const auto& data : program_data_folders()) {
    // The arguments are the reverse of inside_program_data: a chosen folder that contains a data
    // folder, such as a parent of the ledger folder, is refused.
    if (platform::resolves_inside(data, folder)) return unexpected(refusal::folder_holds_program_data(folder.string()));
  }
  return {};
}

}  // namespace orv::app
