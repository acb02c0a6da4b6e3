/*
 * Decides whether a source file is already stored for a client. It lists the client's documents
 * recorded under the same file name that have a stored copy, newest first, and returns the first
 * whose stored bytes match the source.
 */
#include "modules/intake/refiling.h"

#include <utility>

#include <fmt/format.h>

#include "modules/engagements/document_names.h"
#include "modules/engagements/documents.h"
#include "modules/intake/main_db.h"
#include "platform/file_compare.h"

namespace orv::intake {

Result<std::optional<FiledCopy>, IntakeError> find_filed_copy(std::int64_t client_id, const std::string& source_path) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto read = [](const db::Statement& row) -> db::DbResult<FiledCopy> {
    auto document = engagements::read_document_row(row);
    if (!document) return unexpected(std::move(document.error()));
    // Category and doc_type are the two columns appended after the shared document columns, which
    // is why they are read at indexes 8 and 9.
    auto category = row.opt_text_at(8);
    if (!category) return unexpected(std::move(category.error()));
    auto doc_type = row.opt_text_at(9);
    if (!doc_type) return unexpected(std::move(doc_type.error()));
    return FiledCopy{.document = std::move(*document), .category = std::move(*category), .doc_type = std::move(*doc_type)};
  };
  // Built once. The stored_path filter is what lets the loop below dereference storedPath without
  // a check.
  static const std::string sql = fmt::format(
      "SELECT {}, category, doc_type FROM documents WHERE client_id = ?1 AND file_name = ?2 AND stored_path IS NOT NULL "
      "ORDER BY id DESC",
      engagements::kDocumentColumns);
  auto namesakes = db::query_all(*conn, sql, read, client_id, engagements::recorded_file_name(source_path));
  if (!namesakes) return unexpected(IntakeError::db(namesakes.error()));
  for (auto& copy : *namesakes) {
    if (platform::same_file_contents(source_path, *copy.document.storedPath)) return std::move(copy);
  }
  return std::nullopt;
}

}  // namespace orv::intake
