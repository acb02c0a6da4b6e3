/*
 * Shows the one-document dialog through the call's Dialogs seam and turns the answer into path
 * text or an error text.
 */
#include "app/document_dialog.h"

#include <fmt/format.h>

#include "core/text.h"

namespace orv::app {
namespace {

std::string await_failed(std::string_view why) { return fmt::format("failed to await dialog: {}", why); }

}  // namespace

FileFilter documents_filter() {
  return FileFilter{"Documents", {"pdf", "xlsx", "xls", "csv", "png", "jpg", "jpeg", "bmp", "tiff"}};
}

Result<std::string, std::string> pick_document(Call& call, const std::string& title) {
  Dialogs* dialogs = call.services().dialogs;
  if (!dialogs) return unexpected(await_failed("no dialog can be shown here"));
  auto chosen = dialogs->pick_file(title, {documents_filter()});
  if (!chosen) return unexpected(std::string("file selection cancelled"));
  // An empty path counts as a failed dialog, not a cancel.
  if (chosen->empty()) return unexpected(await_failed("the dialog answered an empty path"));
  // Bytes that are not valid UTF-8 are replaced rather than refused.
  return lossy_utf8(chosen->string());
}

}  // namespace orv::app
