// Files the page names, or the person chooses in a dialog, for the program to
// read as documents (OCR, intake, registering, the client's upload). None may
// be one of the program's own files: the main database and the client
// documents beside it, the ledgers, the evaluation log, the saved reports or
// the data folder with its key file. Stored paths are predictable, so without
// this one firm's staff could read or copy another firm's documents.
#pragma once

#include <cstdint>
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

// Every path checked before any is read; the first refusal answers.
Result<void, std::string> check_document_sources(const std::vector<std::string>& paths);

}  // namespace orv::app
