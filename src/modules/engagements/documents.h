// The document store: each client's documents copied into its own folder,
// recorded in the `documents` table, scanned images read by OCR.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/engagements/engagement_error.h"
#include "records/engagement.h"

namespace orv::engagements {

using records::Document;

// The columns read into a Document, in record order.
inline constexpr std::string_view kDocumentColumns =
    "id, client_id, uploaded_by, file_name, file_kind, stored_path, ocr_text, created_at";

db::DbResult<Document> read_document_row(const db::Statement& row);

// The folder of every client's documents: <root>/clients, the root being
// ORVELLINE_AUTH_DIR when set (beside auth.db), else the program's data
// folder (beside its auth folder).
std::filesystem::path client_documents_root();

// Where a client's documents are kept: <client documents root>/<client id>.
std::filesystem::path client_document_folder(std::int64_t client_id);

// A document source must be an existing regular file (no folder, FIFO or
// device): else "no source file was selected". Looks at the path only.
Result<void, EngagementError> require_source_file(const std::string& source_path);

// Copies the source file into the client's folder and records it. The source
// must pass require_source_file before anything else. It is stored under its cleaned name, or a numbered one when
// that name is taken, never replacing a file; the copy appears whole or not
// at all. An image is read by OCR; a failing or absent Tesseract only leaves
// it without text.
Result<Document, EngagementError> add_document(std::int64_t client_id, std::optional<std::int64_t> uploaded_by,
                                               const std::string& source_path);

// The client's documents, newest first; none for an unknown client.
Result<std::vector<Document>, EngagementError> list_documents(std::int64_t client_id);

// The intake's category and document type of a document (no row changed is
// no error).
Result<void, EngagementError> set_document_category(std::int64_t document_id, const std::string& category);
Result<void, EngagementError> set_document_doc_type(std::int64_t document_id, const std::string& doc_type);

// One document on the caller's connection; no row is the no-row error.
Result<Document, EngagementError> query_document_by_id(db::Connection& conn, std::int64_t document_id);

}  // namespace orv::engagements
