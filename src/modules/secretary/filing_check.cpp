/*
 * Runs an outside AI check of a single filing. filing_for_validation loads the filing and its
 * client's name on one connection, and filing_validation_prompt turns them into prompt text.
 * validate_filing sends that prompt to the chosen provider and writes an audit row before handing
 * back the reply.
 */
#include "modules/secretary/filing_check.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/integrations/ai_connectors.h"
#include "modules/secretary/filings.h"
#include "modules/secretary/main_db.h"

namespace orv::secretary {
namespace {

constexpr std::string_view kGroqModel = "llama-3.1-8b-instant";
constexpr std::string_view kHfModel = "gpt2";

}  // namespace

Result<FilingForCheck, SecretaryError> filing_for_validation(std::int64_t filing_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto filing = load_filing(*conn, filing_id);
  if (!filing) return unexpected(SecretaryError::db(filing.error()));
  auto name = db::query_one(
      *conn, "SELECT c.name FROM clients c WHERE c.id = ?1",
      [](const db::Statement& row) {
        db::CheckedRow r(row);
        std::string text = r.text(0);
        return r.done(std::move(text));
      },
      filing->clientId);
  // A filing whose client row no longer exists fails here, with the database error from query_one.
  if (!name) return unexpected(SecretaryError::db(name.error()));
  return FilingForCheck{std::move(*filing), std::move(*name)};
}

std::string filing_validation_prompt(const records::Filing& filing, std::string_view client_name) {
  // The payload was read from stored JSON text, so it holds valid UTF-8; the
  // replacing handler only keeps dump() from ever throwing.
  const std::string fields = filing.payload.dump(2, ' ', false, records::JsonValue::error_handler_t::replace);
  // The Fields block is the payload dumped with a two-space indent; passing false leaves non-ASCII
  // text unescaped.
  return fmt::format(
      "Validate this Malaysian statutory filing for {}.\nFiling: {}\nStatus: {}\nFields:\n{}\n"
      "Reply with: PASS or a short list of missing/incorrect fields.",
      client_name, filing.filingType, filing.status, fields);
}

Result<std::string, std::string> validate_filing(std::int64_t filing_id, const std::string& provider) {
  auto target = filing_for_validation(filing_id);
  if (!target) return unexpected(target.error().display());
  const std::string prompt = filing_validation_prompt(target->filing, target->client_name);

  // Result has no empty state, so reply starts out as an error. Every branch that reaches the
  // check below assigns it.
  Result<std::string, integrations::IntegrationError> reply = unexpected(integrations::IntegrationError{});
  if (provider == "groq") {
    reply = integrations::chat_completion(prompt, kGroqModel);
  } else if (provider == "hf") {
    reply = integrations::model_inference(prompt, kHfModel);
  } else {
    // An unknown provider is refused only after the filing has been read, so a bad filing id is
    // reported first.
    return unexpected(fmt::format("unsupported validation provider '{}'", provider));
  }
  if (!reply) return unexpected(reply.error().display());

  auto audited = auth::record_audit(
      {.action = "filing_validate", .detail = fmt::format("{} validation for filing #{}", provider, filing_id)});
  // If the audit write fails, the reply the service already gave is discarded.
  if (!audited) return unexpected(audited.error().display());
  return std::move(*reply);
}

}  // namespace orv::secretary
