// The bulk intake: the client's document checklist, batches of documents
// named by the page or chosen in a dialog, and single documents chosen in a
// dialog for a client.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/document_dialogs.h"
#include "app/page_paths.h"
#include "modules/engagements/documents.h"
#include "modules/intake/completeness.h"
#include "modules/intake/upload.h"
#include "records/engagement.h"

namespace orv::app {
namespace {

using records::AddDocumentRequest;
using records::IntakeUploadResult;
using Id = std::int64_t;
using Text = std::string;
using OptionalId = std::optional<std::int64_t>;
using OptionalText = std::optional<std::string>;
using Texts = std::vector<std::string>;

// Paths named by the page are checked whole, as a dialog's choice is, before
// anything is copied.
Result<IntakeUploadResult, Text> upload_paths(Id firm, Id user, const Text& role, OptionalId client,
                                              const OptionalText& auto_create_name, const Texts& sources) {
  if (auto checked = check_document_batch(sources); !checked) return unexpected(std::move(checked.error()));
  auto result = intake::process_intake_upload(firm, user, role, client, auto_create_name, sources);
  if (!result) return unexpected(result.error().display());
  return std::move(*result);
}

Result<IntakeUploadResult, Text> bulk_upload(Call& call, Id firm, Id user, const Text& role, OptionalId client,
                                             const OptionalText& auto_create_name) {
  auto chosen = choose_documents(call, "Choose documents for intake (PDF / Excel / scanned images)");
  if (!chosen) return unexpected(std::move(chosen.error()));
  auto result = intake::process_intake_upload(firm, user, role, client, auto_create_name, *chosen);
  if (!result) return unexpected(result.error().display());
  return std::move(*result);
}

// The document is only stored: no type, no scope, no status change (that is
// the intake's work). Errors are the engagement texts without a prefix. A
// choice that is no file is refused before a client is found or created.
Result<records::DocumentRegistration, Text> register_document(Call& call, const AddDocumentRequest& req) {
  auto chosen = choose_document(call, "Choose a document (PDF, Excel, or scanned image)");
  if (!chosen) return unexpected(std::move(chosen.error()));
  if (auto source = engagements::require_source_file(*chosen); !source) return unexpected(source.error().display());
  auto client = intake::find_intake_client(req.firmId, req.clientId, req.autoCreateName,
                                           intake::source_file_name(*chosen).value_or(""));
  if (!client) {
    const auto& error = client.error();
    return unexpected(error.kind == intake::IntakeError::Kind::Engagement ? error.engagement.display()
                                                                          : error.display());
  }
  auto document = engagements::add_document(client->id, req.uploadedBy, *chosen);
  if (!document) return unexpected(document.error().display());
  auto ocr_text = document->ocrText;
  return records::DocumentRegistration{
      .client = std::move(*client), .document = std::move(*document), .ocrText = std::move(ocr_text)};
}

}  // namespace

void add_intake_commands(Registry& r) {
  r.add(sync("intake_completeness", access::staff_in_scope, intake::check_intake_completeness,
             arg<Id>("clientId").in_scope()));
  r.add(sync("intake_upload_paths", access::staff_in_scope, upload_paths, arg<Id>("firmId").acting_firm(),
             arg<Id>("userId").acting_user(), arg<Text>("role").acting_role(), arg<OptionalId>("clientId").in_scope(),
             arg<OptionalText>("autoCreateName"), arg<Texts>("sources"))
            .waits_outside());
  r.add(async("intake_bulk_upload", access::staff_in_scope, bulk_upload, arg<Id>("firmId").acting_firm(),
              arg<Id>("userId").acting_user(), arg<Text>("role").acting_role(),
              arg<OptionalId>("clientId").in_scope(), arg<OptionalText>("autoCreateName")));
  r.add(async("register_document", access::staff_in_scope, register_document,
              arg<AddDocumentRequest>("req")
                  .acting_firm(&AddDocumentRequest::firmId)
                  .acting_user(&AddDocumentRequest::uploadedBy)
                  .in_scope(&AddDocumentRequest::clientId)));
}

}  // namespace orv::app
