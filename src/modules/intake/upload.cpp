/*
 * Runs a bulk intake batch for one client. process_intake_upload rejects an empty batch, resolves
 * the client from the given id or the first file's name, marks it draft when it has no documents,
 * and may link the uploader's role to the firm. Each source is then checked against the role's
 * category scope by name, and is either reported as already filed when an identical copy exists,
 * or registered, mined for metadata and audited. When any file produced an outcome, the client's
 * intake status is recomputed once at the end.
 */
#include "modules/intake/upload.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text.h"
#include "modules/auth/firm_roles.h"
#include "modules/engagements/client_hint.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/document_names.h"
#include "modules/engagements/documents.h"
#include "modules/intake/activation.h"
#include "modules/intake/classify.h"
#include "modules/intake/main_db.h"
#include "modules/intake/metadata.h"
#include "modules/intake/refiling.h"
#include "platform/folders.h"

namespace orv::intake {
namespace {

constexpr std::string_view kUnnamedDocument = "document";

// Only staff who work for a firm in one of these roles are linked to it by
// uploading.
bool links_to_firm(std::string_view role) { return role == "accountant" || role == "secretary"; }

bool within_scope(std::string_view role, const std::string& category) {
  // No allowed list means the role is unrestricted; otherwise the category must appear in the
  // list.
  const auto allowed = allowed_categories_for_role(role);
  return !allowed || std::ranges::find(*allowed, category) != allowed->end();
}

// A client that has no documents yet is a draft until the batch's checklist
// decides its status.
Result<void, IntakeError> mark_draft_when_empty(std::int64_t client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto documents = db::query_one(
      *conn, "SELECT COUNT(*) FROM documents WHERE client_id = ?1",
      [](const db::Statement& row) { return row.get_int(0); }, client_id);
  if (!documents) return unexpected(IntakeError::db(documents.error()));
  // Any existing document, from this or an earlier batch, leaves the status untouched.
  if (*documents != 0) return {};
  auto updated = db::execute(*conn, "UPDATE clients SET status = ?1 WHERE id = ?2", "draft", client_id);
  if (!updated) return unexpected(IntakeError::db(updated.error()));
  return {};
}

// A file handed in again: reported with the document stored the first time,
// whose particulars were applied then.
records::IntakeOutcome refiled_outcome(const std::string& file_name, const FiledCopy& copy,
                                       const records::Client& client) {
  const std::string ocr_text = copy.document.ocrText.value_or("");
  // A document stored by some other way may carry no intake type yet.
  std::string doc_type = copy.doc_type ? *copy.doc_type : classify_doc_type(file_name, ocr_text);
  std::string category = copy.category ? *copy.category : category_of_doc_type(doc_type);
  // The metadata is re-extracted for the report only; nothing is applied to the client again.
  return {.fileName = file_name,
          .category = std::move(category),
          .docType = std::move(doc_type),
          .clientId = client.id,
          .clientName = client.name,
          .metadata = extract_intake_metadata(file_name, ocr_text),
          .document = copy.document,
          .alreadyFiled = true};
}

}  // namespace

std::optional<std::string> source_file_name(std::string_view source_path) {
  // A non-UTF-8 name yields none, so callers pick their own fallback: "document" for filing, an
  // empty hint for the client lookup.
  const auto last = engagements::last_path_component(source_path);
  if (!last || !is_valid_utf8(*last)) return std::nullopt;
  return std::string(*last);
}

Result<void, IntakeError> require_existing_files(const std::vector<std::string>& sources) {
  for (const auto& source : sources) {
    // Stops at the first bad path; later paths are not checked.
    if (!platform::names_regular_file(source)) return unexpected(IntakeError::not_a_file(source));
  }
  return {};
}

Result<records::Client, IntakeError> find_intake_client(std::int64_t firm_id, std::optional<std::int64_t> client_id,
                                                        const std::optional<std::string>& auto_create_name,
                                                        std::string_view first_file_name) {
  if (client_id) {
    auto client = engagements::load_client(*client_id);
    if (!client) return unexpected(IntakeError::from(std::move(client.error())));
    // A client of another firm is refused even though it exists.
    if (client->firmId != firm_id) return unexpected(IntakeError::of(IntakeError::Kind::ClientNotInFirm));
    return std::move(*client);
  }
  // With no id, the client hint is parsed from the first file name, with auto_create_name passed
  // as the fallback. upsert_client_from_hint then returns the firm's matching client or a new one.
  auto hint = engagements::parse_client_hint(first_file_name, auto_create_name.value_or(""));
  auto client = engagements::upsert_client_from_hint({.firmId = firm_id,
                                                      .name = std::move(hint.name),
                                                      .registrationNo = std::move(hint.registrationNo),
                                                      .entityType = std::move(hint.entityType),
                                                      .fye = std::move(hint.fye)});
  if (!client) return unexpected(IntakeError::from(std::move(client.error())));
  return std::move(*client);
}

Result<RegisteredFile, IntakeError> register_intake_file(std::int64_t client_id,
                                                         std::optional<std::int64_t> uploaded_by,
                                                         const std::string& source_path) {
  // A name that is not valid UTF-8 is filed as "document".
  const std::string file_name = source_file_name(source_path).value_or(std::string(kUnnamedDocument));
  auto document = engagements::add_document(client_id, uploaded_by, source_path);
  if (!document) return unexpected(IntakeError::from(std::move(document.error())));
  auto doc_type = classify_doc_type(file_name, document->ocrText.value_or(""));
  auto category = category_of_doc_type(doc_type);
  // Built before the writes, so the strings moved into it are the ones persisted and returned.
  RegisteredFile filed{.document = std::move(*document), .category = std::move(category), .doc_type = std::move(doc_type)};
  if (auto typed = engagements::set_document_doc_type(filed.document.id, filed.doc_type); !typed) {
    return unexpected(IntakeError::from(std::move(typed.error())));
  }
  if (auto sorted = engagements::set_document_category(filed.document.id, filed.category); !sorted) {
    return unexpected(IntakeError::from(std::move(sorted.error())));
  }
  return filed;
}

Result<records::IntakeUploadResult, IntakeError> process_intake_upload(std::int64_t firm_id, std::int64_t user_id,
                                                                       const std::string& role,
                                                                       std::optional<std::int64_t> client_id,
                                                                       const std::optional<std::string>& auto_create_name,
                                                                       const std::vector<std::string>& sources) {
  // Checked before any lookup, so an empty batch touches no database.
  if (sources.empty()) return unexpected(IntakeError::of(IntakeError::Kind::NoFiles));
  // Only the first file's name can name the client.
  auto client = find_intake_client(firm_id, client_id, auto_create_name,
                                   source_file_name(sources.front()).value_or(""));
  if (!client) return unexpected(std::move(client.error()));
  // Done before filing, so a just-created client starts as draft until update_intake_status
  // decides.
  if (auto drafted = mark_draft_when_empty(client->id); !drafted) return unexpected(std::move(drafted.error()));

  records::IntakeUploadResult result;
  result.firmId = firm_id;
  // Only accountant and secretary roles are linked. A true answer adds a note such as "accountant
  // #7 auto-linked to firm #3".
  if (links_to_firm(role)) {
    auto linked = auth::ensure_firm_role(firm_id, user_id, role);
    if (!linked) return unexpected(IntakeError::auth(linked.error()));
    if (*linked) result.rolesLinked.push_back(fmt::format("{} #{} auto-linked to firm #{}", role, user_id, firm_id));
  }

  for (const auto& source : sources) {
    const std::string file_name = source_file_name(source).value_or(std::string(kUnnamedDocument));
    // The scope is judged on the name alone, before anything is copied.
    const std::string named_category = category_of_doc_type(classify_doc_type(file_name, ""));
    if (!within_scope(role, named_category)) {
      // A rejected file is only noted, and the batch carries on with the next source.
      result.rejected.push_back(fmt::format("{} \u2014 {} may not upload {} documents", file_name, role, named_category));
      continue;
    }
    auto copy = find_filed_copy(client->id, source);
    if (!copy) return unexpected(std::move(copy.error()));
    // A match skips copying, metadata and the upload audit; the earlier document is reported with
    // alreadyFiled set.
    if (*copy) {
      result.outcomes.push_back(refiled_outcome(file_name, **copy, *client));
      continue;
    }
    auto filed = register_intake_file(client->id, user_id, source);
    if (!filed) return unexpected(std::move(filed.error()));
    auto metadata = extract_intake_metadata(file_name, filed->document.ocrText.value_or(""));
    // Applied file by file, so a later file can only fill columns that earlier files left null.
    if (auto applied = apply_intake_metadata(client->id, firm_id, user_id, role, metadata); !applied) {
      return unexpected(std::move(applied.error()));
    }
    // Example detail: category C, type T, file "a.pdf" and client 5 named X give "C/T 'a.pdf' ->
    // client #5 (X)".
    auto audited = write_audit({.firm = firm_id,
                                .client = client->id,
                                .user = user_id,
                                .role = role,
                                .action = "intake_upload",
                                .detail = fmt::format("{}/{} '{}' -> client #{} ({})", filed->category,
                                                      filed->doc_type, file_name, client->id, client->name)});
    if (!audited) return unexpected(std::move(audited.error()));
    result.outcomes.push_back({.fileName = file_name,
                               .category = std::move(filed->category),
                               .docType = std::move(filed->doc_type),
                               .clientId = client->id,
                               .clientName = client->name,
                               .metadata = std::move(metadata),
                               .document = std::move(filed->document),
                               .alreadyFiled = false});
  }

  // When every file was rejected, the batch returns without recomputing status. Refiled files do
  // count as outcomes.
  if (result.outcomes.empty()) return result;
  // Exactly one status entry is added, for the batch's single client.
  auto status = update_intake_status(client->id, user_id, role);
  if (!status) return unexpected(std::move(status.error()));
  result.statuses.push_back(std::move(*status));
  return result;
}

}  // namespace orv::intake
