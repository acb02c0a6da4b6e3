/*
 * Handles a client's own upload from the portal and the confirmation mail that follows it. The
 * upload path runs these steps in order: it loads the client, files the document through intake,
 * writes an audit row, re-evaluates the intake status, then calls the confirmation sender. Each
 * step returns at its first error without undoing the earlier ones. The sender logs every outcome
 * (skipped, failed or sent) under kUploadConfirmation and turns it into the note shown to the
 * client.
 */
#include "modules/client/upload.h"

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/auth/email_log.h"
#include "modules/engagements/clients.h"
#include "modules/integrations/mail.h"
#include "modules/intake/activation.h"
#include "modules/intake/upload.h"

namespace orv::client {
namespace {

// Routes every mail outcome through the e-mail log under kUploadConfirmation, and turns a log
// failure into a ClientError.
Result<void, ClientError> log_mail(std::int64_t client_id, std::optional<std::string_view> recipient,
                                   std::string_view subject, std::string_view status,
                                   std::optional<std::string_view> detail) {
  auto logged = auth::log_email(client_id, kUploadConfirmation, recipient, subject, status, detail);
  if (!logged) return unexpected(ClientError::from(logged.error()));
  return {};
}

}  // namespace

std::string upload_confirmation_subject(std::string_view file_name) {
  // The dash is U+2013; the file name ends the subject, in brackets.
  return fmt::format("Orvelline \u2013 document received ({})", file_name);
}

std::string upload_confirmation_body(std::string_view client_name, std::string_view file_name) {
  return fmt::format("Dear {},\n\nWe received your document \"{}\".\n\nRegards,\nOrvelline", client_name, file_name);
}

Result<std::string, ClientError> send_upload_confirmation(const records::Client& client,
                                                          std::string_view file_name) {
  const std::string subject = upload_confirmation_subject(file_name);
  // An absent or empty address is not mailed. The skip is still logged with no recipient, and only
  // a failure to write that log fails the call.
  if (!client.email || client.email->empty()) {
    if (auto logged = log_mail(client.id, std::nullopt, subject, "skipped", "no email address set for this client");
        !logged) {
      return unexpected(std::move(logged.error()));
    }
    return std::string("Upload saved (no email is set for this client \u2014 confirmation skipped).");
  }

  const std::string& address = *client.email;
  auto sent = integrations::send_email(address, subject, upload_confirmation_body(client.name, file_name));
  // A send failure is not an error of this call: it is logged as "failed" with the error's display
  // text and reported in the note.
  if (!sent) {
    const std::string why = sent.error().display();
    if (auto logged = log_mail(client.id, address, subject, "failed", why); !logged) {
      return unexpected(std::move(logged.error()));
    }
    return fmt::format("Upload saved, but the confirmation email failed: {}", why);
  }
  // The audit row is written only for a mail that was sent, and only after its log entry succeeds.
  if (auto logged = log_mail(client.id, address, subject, "sent", std::nullopt); !logged) {
    return unexpected(std::move(logged.error()));
  }
  auto audited = auth::record_audit({.client = client.id,
                                     .action = "client_email_sent",
                                     .detail = fmt::format("upload confirmation to {}", address)});
  if (!audited) return unexpected(ClientError::from(audited.error()));
  return fmt::format("Upload saved and confirmation emailed to {}", address);
}

Result<records::ClientUploadResult, ClientError> upload_client_document(std::int64_t client_id,
                                                                        std::int64_t user_id,
                                                                        const std::string& path) {
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(ClientError::from(client.error()));
  // Filing comes before the audit row, because the audit detail needs the stored file name and
  // category from it.
  auto filed = intake::register_intake_file(client_id, user_id, path);
  if (!filed) return unexpected(ClientError::from(filed.error()));
  const auto& document = filed->document;
  auto audited = auth::record_audit(
      {.client = client_id,
       .user = user_id,
       .action = "client_upload",
       .detail = fmt::format("client uploaded '{}' ({})", document.fileName, filed->category)});
  if (!audited) return unexpected(ClientError::from(audited.error()));
  // The status is re-evaluated with the source "client", after the new document has been filed.
  if (auto status = intake::update_intake_status(client_id, user_id, std::string("client")); !status) {
    return unexpected(ClientError::from(status.error()));
  }
  // A failed mail comes back as a note, not an error. Only log or audit failures stop here, and by
  // then the document is already stored.
  auto note = send_upload_confirmation(*client, document.fileName);
  if (!note) return unexpected(std::move(note.error()));
  // The OCR text is copied out beside the document it belongs to.
  return records::ClientUploadResult{
      .document = document, .ocrText = document.ocrText, .emailNote = std::move(*note)};
}

}  // namespace orv::client
