// Paths the page names, or the person chooses in a dialog. Files read as
// documents (OCR, intake, registering, the client's upload) and places saved
// or exported to may not be any of the program's own files: the main database
// and the client documents beside it, the ledgers, the evaluation log, the
// saved reports or the data folder with its key file. Stored paths are
// predictable, so without this one firm's staff could read or copy another
// firm's documents, and a save could replace the database or a document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"

namespace orv::app {

// The largest document read or copied: well above a large scanned PDF.
inline constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t{256} * 1024 * 1024;

// Nothing wrong with the path as a document source, or the refusal: a NUL
// character in it, a place inside the program's data once `..` and symbolic
// links are resolved, or a file over the cap. A path that names no file is
// left to the operation, which answers for it.
Result<void, std::string> check_document_source(const std::string& path);

// A batch of documents, checked whole before any is read or anything filed:
// every path as above, then every path an existing regular file (a folder,
// FIFO or device refuses the batch as a data-folder path does). The first
// refusal answers.
Result<void, std::string> check_document_batch(const std::vector<std::string>& paths);

// A file the person chose to save to, resolved like a document source: a
// NUL or a place inside the program's data is refused. A file that does not
// exist yet is judged by the folder it would be made in.
Result<void, std::string> check_save_target(const std::filesystem::path& path);

// The folder an export copies into, replacing what it finds there: refused
// inside the program's data like a save target, and also when it holds any
// of that data.
Result<void, std::string> check_export_folder(const std::filesystem::path& folder);

}  // namespace orv::app
