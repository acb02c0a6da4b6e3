/*
 * Sends one plain-text message by chaining the integration helpers. require_setting supplies the
 * sender and app password, parse_mailbox checks both addresses, build_message produces the message
 * text, smtp_relay gives the target, and submit runs the SMTP exchange. Each step's failure is
 * returned at once, so the later steps never run. The invite functions only format a subject and
 * body and pass them to send_email.
 */
#include "modules/integrations/mail.h"

#include <chrono>

#include <fmt/format.h>

#include "core/text.h"
#include "modules/integrations/config.h"
#include "modules/integrations/mail_message.h"
#include "modules/integrations/mailbox.h"
#include "modules/integrations/smtp_transport.h"

namespace orv::integrations {

Result<void, IntegrationError> send_email(std::string_view to, std::string_view subject,
                                          std::string_view body) {
  // Both credentials are checked first, so a missing setting is reported before any address
  // problem.
  auto sender_setting = require_setting(kSmtpEmailKey);
  if (!sender_setting) return unexpected(sender_setting.error());
  auto password = require_setting(kSmtpAppPasswordKey);
  if (!password) return unexpected(password.error());

  // The sender is read exactly as stored; the recipient is trimmed first.
  auto sender = parse_mailbox(*sender_setting);
  if (!sender) {
    return unexpected(IntegrationError::unexpected(
        fmt::format("bad sender address: {}", mailbox_error_text(sender.error()))));
  }
  auto recipient = parse_mailbox(trim(to));
  if (!recipient) {
    return unexpected(IntegrationError::unexpected(
        fmt::format("bad recipient address: {}", mailbox_error_text(recipient.error()))));
  }

  // The current time supplies the Date header; a build failure, such as a line break in the
  // subject, becomes UnexpectedResponse.
  auto message = build_message(PlainMail{*sender, *recipient, std::string(subject), std::string(body)},
                               std::chrono::system_clock::now());
  if (!message) return unexpected(IntegrationError::unexpected(message.error()));

  // A malformed test port setting surfaces here as an Smtp error.
  auto relay = smtp_relay();
  if (!relay) return unexpected(relay.error());

  // The login is the whole sender setting, display name and all.
  return submit(SmtpSubmission{std::move(*relay), std::move(*sender_setting), std::move(*password),
                               sender->address, recipient->address, std::move(*message)});
}

std::string invite_subject(std::string_view client_name) {
  return fmt::format("Orvelline \u2013 your client access invite ({})", client_name);
}

std::string invite_body(std::string_view client_name, std::string_view invite_firm_name) {
  // Argument {1}, the firm name, appears twice: in the opening sentence and as the signature.
  return fmt::format(
      "Dear {0},\n"
      "\n"
      "{1} has opened a Orvelline client workspace for you.\n"
      "\n"
      "Phase 1 runs on a local shared machine, so no login is sent yet \u2014 this email confirms your "
      "engagement "
      "and that your documents are being prepared. In Phase 2 a secure remote login link will follow.\n"
      "\n"
      "Regards,\n"
      "{1}",
      client_name, invite_firm_name);
}

Result<void, IntegrationError> send_invite_email(std::string_view to, std::string_view client_name,
                                                 std::string_view invite_firm_name) {
  return send_email(to, invite_subject(client_name), invite_body(client_name, invite_firm_name));
}

}  // namespace orv::integrations
