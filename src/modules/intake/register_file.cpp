/*
 * Files one source for a client. The document is added first, then its type is classified from the
 * file name and OCR text, its category is derived from that type, and both are written back to the
 * document.
 */
#include "modules/intake/register_file.h"

#include <filesystem>

#include "core/text.h"
#include "modules/engagements/documents.h"
#include "modules/intake/classify.h"

namespace orv::intake {

std::string intake_file_name(const std::string& source_path) {
  std::string name = std::filesystem::path(source_path).filename().string();
  // A path ending in a separator, e.g. "a/b/", has an empty filename and falls back to "document",
  // as does a name that is not valid UTF-8.
  if (name.empty() || !is_valid_utf8(name)) return "document";
  return name;
}

Result<RegisteredFile, IntakeError> register_intake_file(std::int64_t client_id,
                                                         std::optional<std::int64_t> uploaded_by,
                                                         const std::string& source_path) {
  const std::string file_name = intake_file_name(source_path);
  auto document = engagements::add_document(client_id, uploaded_by, source_path);
  if (!document) return unexpected(IntakeError::from(std::move(document.error())));
  std::string doc_type = classify_doc_type(file_name, document->ocrText.value_or(""));
  std::string category = category_of_doc_type(doc_type);
  // The type is saved before the category. If either write fails, the document stays stored
  // without it.
  if (auto typed = engagements::set_document_doc_type(document->id, doc_type); !typed) {
    return unexpected(IntakeError::from(std::move(typed.error())));
  }
  if (auto sorted = engagements::set_document_category(document->id, category); !sorted) {
    return unexpected(IntakeError::from(std::move(sorted.error())));
  }
  return RegisteredFile{std::move(*document), std::move(category), std::move(doc_type)};
}

}  // namespace orv::intake
