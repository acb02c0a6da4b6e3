/*
 * Sends a client the confirmation mail for a filing. filing_for_notify loads the filing and its
 * client, and the subject and body builders format the text. notify_filing_confirmation checks the
 * status and the address, sends the mail, then writes the email log row and the audit row, in that
 * order.
 */
#include "modules/secretary/filing_notice.h"

#include <utility>

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/auth/email_log.h"
#include "modules/engagements/clients.h"
#include "modules/integrations/mail.h"
#include "modules/secretary/filings.h"
#include "modules/secretary/main_db.h"

namespace orv::secretary {
namespace {

using Kind = SecretaryError::Kind;

constexpr std::string_view kDraft = "draft";
// Shown in the body in place of a submission time when the filing has none stored.
constexpr std::string_view kNotSubmitted = "\u2014";

}  // namespace

Result<FilingWithClient, SecretaryError> filing_for_notify(std::int64_t filing_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto filing = load_filing(*conn, filing_id);
  if (!filing) return unexpected(SecretaryError::db(filing.error()));
  auto client = engagements::fetch_client(*conn, filing->clientId);
  if (!client) return unexpected(SecretaryError::auth(client.error()));
  return FilingWithClient{std::move(*filing), std::move(*client)};
}

std::string filing_confirmation_subject(std::string_view filing_type) {
  return fmt::format("Orvelline \u2013 filing confirmation ({})", filing_type);
}

std::string filing_confirmation_body(const records::Filing& filing, std::string_view client_name) {
  // A filing inserted as confirmed, or confirmed without ever being submitted, has no submittedAt
  // and shows the placeholder instead.
  return fmt::format("Dear {},\n\nYour {} ({}) has been filed.\nSubmission time: {}\n\nRegards,\nOrvelline Secretary",
                     client_name, filing.filingType, filing.status,
                     filing.submittedAt ? std::string_view(*filing.submittedAt) : kNotSubmitted);
}

Result<std::string, SecretaryError> notify_filing_confirmation(const records::Filing& filing,
                                                               const records::Client& client) {
  // Only the exact status draft is refused. Submitted, confirmed and any other status text all
  // pass.
  if (filing.status == kDraft) return unexpected(SecretaryError::with_id(Kind::FilingIsDraft, filing.id));
  // A missing address and an empty one are refused alike, before anything is sent.
  if (!client.email || client.email->empty()) {
    return unexpected(SecretaryError::auth(std::string("this client has no email address set")));
  }
  const std::string& recipient = *client.email;
  const std::string subject = filing_confirmation_subject(filing.filingType);
  auto sent = integrations::send_email(recipient, subject, filing_confirmation_body(filing, client.name));
  // A send failure returns before the log row, so only mails that actually went out are logged.
  if (!sent) return unexpected(SecretaryError::auth(sent.error().display()));

  auto logged = auth::log_email(filing.clientId, "filing_confirmation", recipient, subject, "sent", std::nullopt);
  if (!logged) return unexpected(SecretaryError::auth(logged.error()));
  auto audited = auth::record_audit(
      {.client = filing.clientId,
       .action = "filing_notify",
       .detail = fmt::format("confirmation emailed for {} client #{}", filing.filingType, filing.clientId)});
  if (!audited) return unexpected(SecretaryError::auth(audited.error()));
  // The answer names the address the mail was sent to.
  return fmt::format("Confirmation emailed to {}", recipient);
}

}  // namespace orv::secretary
