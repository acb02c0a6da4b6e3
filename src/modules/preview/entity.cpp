#include "modules/preview/entity.h"

#include <array>

#include "core/text.h"
#include "modules/engagements/client_hint.h"

namespace orv::preview {
namespace {

// Enough text to find the entity type near the top of the first documents.
constexpr std::size_t kDocumentTextLimit = 4000;

bool contains_any(std::string_view text, std::initializer_list<std::string_view> phrases) {
  for (auto phrase : phrases) {
    if (text.find(phrase) != std::string_view::npos) return true;
  }
  return false;
}

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Code points, not bytes: every byte except UTF-8 continuation bytes.
std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The OCR text of the client's documents, annual returns and governance
// documents first, each group by id, until more than kDocumentTextLimit
// characters are gathered. Rows that cannot be read are skipped; none when
// the query cannot be prepared or run.
std::optional<std::string> document_text(db::Connection& conn, std::int64_t client_id) {
  auto stmt = conn.prepare(
      "SELECT ocr_text FROM documents WHERE client_id = ?1 AND ocr_text IS NOT NULL AND ocr_text <> '' "
      "ORDER BY CASE WHEN doc_type = 'ssm_annual_return' OR category = 'governance' THEN 0 ELSE 1 END, id");
  if (!stmt) return std::nullopt;
  stmt->bind(1, client_id);
  std::string buffer;
  std::size_t characters = 0;
  for (;;) {
    auto row = stmt->step();
    if (!row) return std::nullopt;
    if (!*row) break;
    auto text = stmt->text_at(0);
    if (!text) continue;
    buffer += *text;
    buffer += '\n';
    characters += character_count(*text) + 1;
    if (characters > kDocumentTextLimit) break;
  }
  return buffer;
}

}  // namespace

std::string_view classify_entity(std::optional<std::string_view> text) {
  if (!text) return kUnknown;
  const std::string lowered = ascii_lower(*text);
  // Public words first: "Sendirian Berhad" names a public company here.
  if (contains_any(lowered, {"public", "listed", "bursa", "berhad"})) return kPublicListed;
  if (contains_any(lowered, {"sdn bhd", "sdn. bhd"})) return kSdnBhd;
  if (contains_any(lowered, {"limited liability partnership"})) return kPlt;
  if (has_plt_token(lowered)) return kPlt;
  if (contains_any(lowered, {"sole", "enterprise", "proprietor", "partnership", "trading"})) return kPrivateOther;
  return kUnknown;
}

bool has_plt_token(std::string_view lowered) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= lowered.size(); ++i) {
    if (i < lowered.size() && is_ascii_alnum(lowered[i])) continue;
    if (lowered.substr(start, i - start) == "plt") return true;
    start = i + 1;
  }
  return false;
}

std::string_view entity_label(std::string_view entity_class) {
  if (entity_class == kSdnBhd) return "Sdn Bhd (Private Limited Company)";
  if (entity_class == kPlt) return "PLT (Limited Liability Partnership)";
  if (entity_class == kPrivateOther) return "Other private entity (sole proprietor / partnership)";
  if (entity_class == kPublicListed) return "Public listed company (out of scope)";
  return "Unspecified entity";
}

std::string resolve_entity_class(db::Connection& conn, const records::Client& client,
                                 const std::optional<std::string>& entity_override) {
  if (entity_override && !entity_override->empty()) return *entity_override;
  const auto entity_type = client.entityType ? std::optional<std::string_view>(*client.entityType) : std::nullopt;
  const std::string_view from_type = classify_entity(entity_type);
  if (from_type != kUnknown) return std::string(from_type);

  const auto text = document_text(conn, client.id);
  if (!text || trim(*text).empty()) return std::string(kUnknown);
  const auto hint = engagements::parse_client_hint(*text, "");
  if (!hint.entityType) return std::string(kUnknown);
  return std::string(classify_entity(*hint.entityType));
}

}  // namespace orv::preview
