// Documents chosen by the person in a native file dialog for an upload: one
// or several PDF, Excel, CSV or image files. The texts of a cancelled or
// failed choice are spelled here once for every command that asks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/call.h"
#include "app/dialogs.h"
#include "core/result.h"

namespace orv::app {

// The one "Documents" filter of upload dialogs (extensions in any case).
FileFilter documents_filter();

// The chosen path as text, or "file selection cancelled", or
// "failed to await dialog: {}" when no usable answer can come. A dialog can
// reach the program's own files as well as the page can name them, so the
// choice passes the same check as a path from the page (page_paths.h).
Result<std::string, std::string> choose_document(Call& call, const std::string& title);
// The chosen paths in the dialog's order, never empty, checked whole as a
// batch named by the page is (page_paths.h): nothing of it is filed unless
// every path may be.
Result<std::vector<std::string>, std::string> choose_documents(Call& call, const std::string& title);

}  // namespace orv::app
