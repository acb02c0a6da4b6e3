/*
 * Shows the upload dialogs through the call's Dialogs seam and passes the chosen paths through the
 * page-path checks before returning them. A missing seam, a cancel and an empty path each get
 * their own text. choose_documents collects every path first and then checks the batch as a whole,
 * so one refused path rejects the whole choice.
 */
#include "app/document_dialogs.h"

#include <fmt/format.h>

#include "app/page_paths.h"

namespace orv::app {
namespace {

constexpr std::string_view kCancelled = "file selection cancelled";

std::string await_failed(std::string_view why) { return fmt::format("failed to await dialog: {}", why); }

}  // namespace

FileFilter documents_filter() {
  return FileFilter{"Documents", {"pdf", "xlsx", "xls", "csv", "png", "jpg", "jpeg", "bmp", "tiff"}};
}

Result<std::string, std::string> choose_document(Call& call, const std::string& title) {
  Dialogs* dialogs = call.services().dialogs;
  if (!dialogs) return unexpected(await_failed("no dialog can be shown here"));
  const auto chosen = dialogs->pick_file(title, {documents_filter()});
  if (!chosen) return unexpected(std::string(kCancelled));
  if (chosen->empty()) return unexpected(await_failed("the dialog answered an empty path"));
  // The single path gets the same check as a path named by the page. On refusal, that check's text
  // is returned.
  if (auto checked = check_document_source(chosen->string()); !checked) return unexpected(std::move(checked.error()));
  return chosen->string();
}

Result<std::vector<std::string>, std::string> choose_documents(Call& call, const std::string& title) {
  Dialogs* dialogs = call.services().dialogs;
  if (!dialogs) return unexpected(await_failed("no dialog can be shown here"));
  const auto chosen = dialogs->pick_files(title, {documents_filter()});
  // An empty selection from pick_files is the only sign of a cancel.
  if (chosen.empty()) return unexpected(std::string(kCancelled));
  std::vector<std::string> paths;
  paths.reserve(chosen.size());
  for (const auto& path : chosen) {
    // One empty path fails the whole choice.
    if (path.empty()) return unexpected(await_failed("the dialog answered an empty path"));
    paths.push_back(path.string());
  }
  if (auto checked = check_document_batch(paths); !checked) return unexpected(std::move(checked.error()));
  return paths;
}

}  // namespace orv::app
