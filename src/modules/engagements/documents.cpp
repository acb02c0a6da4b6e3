/*
 * Stores client documents: add_document checks the source path, confirms the client exists, copies
 * the file into the client's folder under a cleaned and, when needed, numbered name, inserts the
 * `documents` row, audits it, reads it back and, for images only, adds OCR text. The order
 * matters: path checks come before the database is opened, the client check comes before any
 * folder is created, and the copy is made before the insert, which is why a failed insert removes
 * the copy. The other functions read, list, or set single text columns of the same table.
 */
#include "modules/engagements/documents.h"

#include <system_error>

#include <fmt/format.h>

#include "core/text.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/document_names.h"
#include "modules/engagements/main_db.h"
#include "modules/engagements/ocr.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/private_files.h"

namespace orv::engagements {
namespace {

namespace fs = std::filesystem;
using Kind = EngagementError::Kind;

// The column name is spliced into the SQL text because SQLite cannot bind identifiers; the only
// callers pass the fixed literals "category" and "doc_type".
Result<void, EngagementError> set_document_text(std::string_view column, std::int64_t document_id,
                                                const std::string& value) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto updated = db::execute(*conn, fmt::format("UPDATE documents SET {} = ?1 WHERE id = ?2", column), value,
                             document_id);
  // Only a failing statement is an error; an id that matches no row changes nothing and still
  // succeeds.
  if (!updated) return unexpected(EngagementError::db(updated.error()));
  return {};
}

}  // namespace

// The indices follow kDocumentColumns. uploaded_by is nullable, so it is read with opt_integer.
db::DbResult<Document> read_document_row(const db::Statement& row) {
  db::CheckedRow r(row);
  Document document{.id = r.integer(0),
                    .clientId = r.integer(1),
                    .uploadedBy = r.opt_integer(2),
                    .fileName = r.text(3),
                    .fileKind = r.text(4),
                    .storedPath = r.opt_text(5),
                    .ocrText = r.opt_text(6),
                    .createdAt = r.text(7)};
  return r.done(std::move(document));
}

fs::path client_documents_root() {
  // When ORVELLINE_AUTH_DIR is set it replaces the application folder as the root.
  const auto named = platform::env_text("ORVELLINE_AUTH_DIR");
  const fs::path root = named ? fs::path(*named) : platform::app_folder();
  return root / "clients";
}

// Each client's folder is named by its decimal id, for example <root>/clients/7.
fs::path client_document_folder(std::int64_t client_id) { return client_documents_root() / std::to_string(client_id); }

Result<Document, EngagementError> query_document_by_id(db::Connection& conn, std::int64_t document_id) {
  // A missing id comes back as the no-row database error.
  auto document = db::query_one(conn, fmt::format("SELECT {} FROM documents WHERE id = ?1", kDocumentColumns),
                                read_document_row, document_id);
  if (!document) return unexpected(EngagementError::db(document.error()));
  return std::move(*document);
}

Result<void, EngagementError> require_source_file(const std::string& source_path) {
  if (!platform::names_regular_file(source_path)) return unexpected(EngagementError::of(Kind::NoSourceFile));
  return {};
}

Result<Document, EngagementError> add_document(std::int64_t client_id, std::optional<std::int64_t> uploaded_by,
                                               const std::string& source_path) {
  // The path check runs before the database is opened, so a missing source costs no connection.
  if (auto source = require_source_file(source_path); !source) return unexpected(std::move(source.error()));
  // Two names are kept: file_name is the original last component (lossy UTF-8) and is what gets
  // recorded and audited; the copy on disk uses the sanitized form.
  const std::string file_name = recorded_file_name(source_path);
  const std::string kind = file_kind_of(file_name);

  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The client is confirmed before its folder is created, so an unknown id leaves nothing on disk.
  if (auto client = fetch_client(*conn, client_id); !client) return unexpected(std::move(client.error()));

  const auto folder = client_document_folder(client_id);
  // The returned error_code is truthy only on failure.
  if (auto ec = platform::create_private_folders(folder)) return unexpected(EngagementError::io(ec.message()));
  const std::string stored_name = sanitize_file_name(file_name);
  // The callback gives the candidate name for attempt n; if "a.pdf" is taken, the next try is "a
  // (2).pdf".
  auto stored = platform::copy_file_to_free_name(
      source_path, folder, [&](int n) { return numbered_file_name(stored_name, n); },
      platform::kPrivateFileMode);
  if (!stored) return unexpected(EngagementError::io(stored.error().message()));
  const std::string stored_path = stored->string();

  auto inserted = db::execute(*conn,
                              "INSERT INTO documents (client_id, uploaded_by, file_name, file_kind, stored_path) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)",
                              client_id, uploaded_by, file_name, kind, stored_path);
  if (!inserted) {
    // No row names the copy: take it away again rather than leave a stray file.
    std::error_code ignored;
    fs::remove(*stored, ignored);
    return unexpected(EngagementError::db(inserted.error()));
  }
  // The row id is taken before write_audit, which runs on a connection of its own.
  const auto document_id = conn->last_insert_rowid();
  // The audit detail reads, for example, "image 'scan.png' -> client #7".
  if (auto audited = write_audit({.client = client_id,
                                  .user = uploaded_by,
                                  .action = "document_add",
                                  .detail = fmt::format("{} '{}' -> client #{}", kind, file_name, client_id)});
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  // The row is read back so the returned Document includes created_at and the stored path as
  // recorded.
  auto document = query_document_by_id(*conn, document_id);
  if (!document) return unexpected(std::move(document.error()));

  if (kind == "image") {
    // OCR problems never fail the upload: the document just has no text.
    auto text = run_tesseract_ocr(stored_path);
    // Empty OCR output is not stored, so ocrText stays none, the same as when OCR fails.
    if (text && !text->empty()) {
      auto updated = db::execute(*conn, "UPDATE documents SET ocr_text = ?1 WHERE id = ?2", *text, document_id);
      // A failing OCR text update does fail the call, unlike a failing OCR run.
      if (!updated) return unexpected(EngagementError::db(updated.error()));
      document->ocrText = std::move(*text);
    }
  }
  return std::move(*document);
}

Result<std::vector<Document>, EngagementError> list_documents(std::int64_t client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto documents = db::query_all(
      *conn, fmt::format("SELECT {} FROM documents WHERE client_id = ?1 ORDER BY id DESC", kDocumentColumns),
      read_document_row, client_id);
  if (!documents) return unexpected(EngagementError::db(documents.error()));
  return std::move(*documents);
}

Result<void, EngagementError> set_document_category(std::int64_t document_id, const std::string& category) {
  return set_document_text("category", document_id, category);
}

Result<void, EngagementError> set_document_doc_type(std::int64_t document_id, const std::string& doc_type) {
  return set_document_text("doc_type", document_id, doc_type);
}

}  // namespace orv::engagements
