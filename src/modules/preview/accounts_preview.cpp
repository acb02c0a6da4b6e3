/*
 * Assembles an accountant's preview of one client and stores the review and release that depend on
 * it. build_accounts_preview reads the client, the stored review row, intake completeness,
 * deadlines, the release stamp and documents. From these it derives the entity class and statutory
 * checklist, overlays the per-item corrections, then computes the summary verdict and whether
 * release is allowed. On success save_client_review and release_client each write an audit entry
 * and return a freshly built preview, so callers see state as read back from storage. Every
 * failure from another module is wrapped into PreviewError and ends the call.
 */
#include "modules/preview/accounts_preview.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/text.h"
#include "modules/auth/auth_db.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/documents.h"
#include "modules/intake/completeness.h"
#include "modules/preview/checklist.h"
#include "modules/preview/entity.h"
#include "modules/secretary/deadlines.h"
#include "records/write.h"

namespace orv::preview {
namespace {

using records::AccountsPreview;
using records::Client;
using records::TextMap;

// The classes an accountant may pick as an override; public listed and unknown cannot be chosen.
constexpr std::array<std::string_view, 3> kChoosableClasses = {kSdnBhd, kPlt, kPrivateOther};
// Only these statuses are accepted as corrections.
constexpr std::array<std::string_view, 3> kItemStatuses = {kItemMissing, kItemNonCompliant, kItemCompliant};

// One client_reviews row; when none exists these defaults apply: no override or note, "{}"
// corrections, nothing confirmed.
struct StoredReview {
  std::optional<std::string> entity_override;
  std::optional<std::string> note;
  std::string item_overrides = "{}";
  std::optional<std::string> preview_confirmed_at;
  std::optional<std::string> compliance_validated_at;
};

// Column order must match the SELECT in build_accounts_preview.
db::DbResult<StoredReview> read_review_row(const db::Statement& row) {
  db::CheckedRow r(row);
  StoredReview review{.entity_override = r.opt_text(0),
                      .note = r.opt_text(1),
                      .item_overrides = r.text(2),
                      .preview_confirmed_at = r.opt_text(3),
                      .compliance_validated_at = r.opt_text(4)};
  return r.done(std::move(review));
}

// Stored corrections that are not one JSON object of texts count as none.
TextMap parse_item_overrides(std::string_view text) {
  // Parsed without exceptions: malformed text yields a discarded value that is not an object, so
  // it returns an empty map. A single non-string value also discards every correction.
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return {};
  TextMap overrides;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return {};
    overrides[key] = value.get<std::string>();
  }
  return overrides;
}

// A correction replaces the generated status and evidence. Keys with no checklist item and values
// outside kItemStatuses are skipped.
void apply_corrections(std::vector<records::ChecklistItem>& items, const TextMap& corrections) {
  for (auto& item : items) {
    const auto found = corrections.find(item.key);
    if (found == corrections.end()) continue;
    if (std::ranges::find(kItemStatuses, found->second) == kItemStatuses.end()) continue;
    item.status = found->second;
    item.evidence = fmt::format("Corrected by accountant ({})", found->second);
  }
}

// True for an empty list, which is why release_allowed also requires items.
bool all_compliant(const std::vector<records::ChecklistItem>& items) {
  return std::ranges::all_of(items, [](const auto& item) { return item.status == kItemCompliant; });
}

// Precedence: excluded, then compliant, then non_compliant over missing. Items that are missing
// plus non_compliant give "non_compliant".
std::string summary_of(const AccountsPreview& preview) {
  if (preview.outOfScope) return "excluded";
  if (all_compliant(preview.items)) return "compliant";
  const bool any_non_compliant =
      std::ranges::any_of(preview.items, [](const auto& item) { return item.status == kItemNonCompliant; });
  return any_non_compliant ? "non_compliant" : "missing";
}

bool release_allowed(const AccountsPreview& preview) {
  return !preview.outOfScope && preview.entityClass != kUnknown && !preview.items.empty() &&
         all_compliant(preview.items) && preview.previewConfirmed && preview.complianceValidated;
}

// The first reason that keeps a client from release, in the order users fix
// them.
std::string_view release_refusal(const AccountsPreview& preview) {
  if (preview.outOfScope) return "public listed companies are out of scope";
  if (preview.entityClass == kUnknown) return "the entity type is unknown";
  if (!preview.previewConfirmed) return "the preview bundle has not been confirmed";
  if (!preview.complianceValidated) return "compliance has not been validated";
  // The fallback once every earlier condition passes; it also covers an empty item list.
  return "not all checklist items are compliant";
}

Result<Client, PreviewError> load_client(std::int64_t client_id) {
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(PreviewError::from(std::move(client.error())));
  return std::move(*client);
}

Result<db::Connection, PreviewError> open_main_db() {
  // The auth database serves as the main database here, holding client_reviews and clients.
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(PreviewError::auth(conn.error()));
  return std::move(*conn);
}

Result<void, PreviewError> write_audit(const Client& client, const Reviewer& reviewer, std::string_view action,
                                       std::string detail) {
  // Audit failures are reported through PreviewError::auth.
  auto written = record_review_audit(client, reviewer, action, std::move(detail));
  if (!written) return unexpected(PreviewError::auth(written.error()));
  return {};
}

}  // namespace

Result<AccountsPreview, PreviewError> build_accounts_preview(std::int64_t client_id, Date today) {
  auto client = load_client(client_id);
  if (!client) return unexpected(std::move(client.error()));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));

  auto stored = db::query_optional(*conn,
                                    "SELECT entity_override, note, item_overrides, preview_confirmed_at, "
                                    "compliance_validated_at FROM client_reviews WHERE client_id = ?1",
                                    read_review_row, client_id);
  if (!stored) return unexpected(PreviewError::db(stored.error()));
  // A client without a review row gets the StoredReview defaults.
  const StoredReview review = stored->value_or(StoredReview{});

  AccountsPreview preview;
  preview.entityClass = resolve_entity_class(*conn, *client, review.entity_override);
  // Only a public listed class is out of scope, and it gets no checklist items.
  preview.outOfScope = preview.entityClass == kPublicListed;

  auto intake = intake::check_intake_completeness(client_id);
  if (!intake) return unexpected(PreviewError::from(std::move(intake.error())));
  auto deadlines = secretary::list_deadlines(client_id, today);
  if (!deadlines) return unexpected(PreviewError::secretary(deadlines.error().display()));

  // Corrections are applied after the checklist is built, so the summary and release check below
  // see the corrected statuses.
  preview.itemOverrides = parse_item_overrides(review.item_overrides);
  preview.items = statutory_checklist(preview.entityClass, *intake, deadlines->deadlines);
  apply_corrections(preview.items, preview.itemOverrides);
  preview.summary = summary_of(preview);
  preview.entityOverride = review.entity_override;
  preview.reviewNote = review.note;
  preview.previewConfirmed = review.preview_confirmed_at.has_value();
  preview.complianceValidated = review.compliance_validated_at.has_value();
  // Must come after both confirmation flags are set, since release_allowed reads them.
  preview.releaseAllowed = release_allowed(preview);

  auto released_at = db::query_optional(
      *conn, "SELECT released_at FROM clients WHERE id = ?1",
      [](const db::Statement& row) { return row.opt_text_at(0); }, client_id);
  if (!released_at) return unexpected(PreviewError::db(released_at.error()));
  // The outer optional is empty when no clients row matches, the inner one when the client is
  // unreleased; value_or collapses both to not released.
  preview.releasedAt = released_at->value_or(std::nullopt);
  preview.released = preview.releasedAt.has_value();

  auto reports = engagements::list_documents(client_id);
  if (!reports) return unexpected(PreviewError::from(std::move(reports.error())));
  preview.reports = std::move(*reports);
  preview.entityLabel = entity_label(preview.entityClass);
  preview.client = std::move(*client);
  return preview;
}

Result<AccountsPreview, PreviewError> save_client_review(const records::ReviewSaveRequest& req,
                                                         std::string_view role, Date today) {
  // The client must exist before anything is written.
  if (auto client = load_client(req.clientId); !client) return unexpected(std::move(client.error()));
  // An empty override is allowed; any other value must be one of kChoosableClasses.
  if (req.entityOverride && !req.entityOverride->empty() &&
      std::ranges::find(kChoosableClasses, *req.entityOverride) == kChoosableClasses.end()) {
    return unexpected(PreviewError::unsupported_entity_class(*req.entityOverride));
  }
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));

  // Sorted by key, as the map keeps them; keys and values are not checked.
  const std::string corrections = records::to_json_text(req.itemOverrides);
  // An upsert on client_id; the confirmation columns are not in the statement, so an update keeps
  // them.
  auto saved = db::execute(*conn,
                           "INSERT INTO client_reviews (client_id, entity_override, note, item_overrides, updated_by, "
                           "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, datetime('now')) "
                           "ON CONFLICT(client_id) DO UPDATE SET entity_override = excluded.entity_override, "
                           "note = excluded.note, item_overrides = excluded.item_overrides, "
                           "updated_by = excluded.updated_by, updated_at = datetime('now')",
                           req.clientId, clean_optional_text(req.entityOverride), clean_optional_text(req.note),
                           corrections, req.userId);
  if (!saved) return unexpected(PreviewError::db(saved.error()));

  // Loaded again to get the client's name for the audit text.
  auto client = load_client(req.clientId);
  if (!client) return unexpected(std::move(client.error()));
  if (auto audited = write_audit(*client, {req.userId, role}, "client_review_saved",
                                 fmt::format("preview review updated for '{}'", client->name));
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  return build_accounts_preview(req.clientId, today);
}

Result<AccountsPreview, PreviewError> release_client(std::int64_t client_id, const Reviewer& reviewer, Date today) {
  auto preview = build_accounts_preview(client_id, today);
  // Build errors are passed through unchanged.
  if (!preview) return preview;
  if (!preview->releaseAllowed) {
    // For client 7 without validation this gives "cannot release client #7 — compliance has not
    // been validated".
    return unexpected(
        PreviewError::auth(fmt::format("cannot release client #{} — {}", client_id, release_refusal(*preview))));
  }
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The release time comes from the database clock, as in save_client_review.
  auto released = db::execute(*conn, "UPDATE clients SET released_at = datetime('now'), released_by = ?1 WHERE id = ?2",
                              reviewer.user_id, client_id);
  if (!released) return unexpected(PreviewError::db(released.error()));

  auto client = load_client(client_id);
  if (!client) return unexpected(std::move(client.error()));
  if (auto audited =
          write_audit(*client, reviewer, "client_release",
                      fmt::format("accountant confirmed compliance and released '{}' to the auditor", client->name));
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  // Rebuilt so the returned preview shows the new release stamp.
  return build_accounts_preview(client_id, today);
}

}  // namespace orv::preview
