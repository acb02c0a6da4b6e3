// The file dialog through which documents are chosen for a client: one
// "Documents" filter of the kinds the document store takes, and the texts
// answered when nothing usable was chosen.
#pragma once

#include <string>

#include "app/call.h"
#include "app/dialogs.h"
#include "core/result.h"

namespace orv::app {

// pdf, xlsx, xls, csv, png, jpg, jpeg, bmp and tiff (matched ignoring case).
FileFilter documents_filter();

// The chosen file's path as text (bytes that are not UTF-8 become U+FFFD);
// "file selection cancelled" when nothing was chosen, "failed to await
// dialog: {}" when no answer could be had.
Result<std::string, std::string> pick_document(Call& call, const std::string& title);

}  // namespace orv::app
