// The only way this system sends mail: one plain-text message to one
// recipient through the configured Gmail account, and the client invite.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/integrations/integration_error.h"

namespace orv::integrations {

inline constexpr std::string_view kSmtpEmailKey = "smtp.email";
inline constexpr std::string_view kSmtpAppPasswordKey = "smtp.app_password";

// Blocking: reads the mail settings, builds the message and hands it to the
// relay over a new connection. Writes no log or audit row; callers do.
Result<void, IntegrationError> send_email(std::string_view to, std::string_view subject,
                                          std::string_view body);

// The invite subject and body for a client, exposed for their tests.
std::string invite_subject(std::string_view client_name);
std::string invite_body(std::string_view client_name, std::string_view invite_firm_name);

Result<void, IntegrationError> send_invite_email(std::string_view to, std::string_view client_name,
                                                 std::string_view invite_firm_name);

}  // namespace orv::integrations
