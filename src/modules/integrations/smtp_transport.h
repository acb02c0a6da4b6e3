// One SMTP submission over libcurl: connect, STARTTLS (required), log in with
// PLAIN or LOGIN, send one message to one recipient, close.
#pragma once

#include <string>

#include "core/result.h"
#include "modules/integrations/config.h"
#include "modules/integrations/integration_error.h"

namespace orv::integrations {

struct SmtpSubmission {
  SmtpRelay relay;
  std::string username;
  std::string password;
  std::string envelope_from;  // a bare address
  std::string envelope_to;    // a bare address
  std::string message;        // headers and body, CRLF line ends
};

// Smtp carrying the mail client's text of the first failure; the password
// never appears in it.
Result<void, IntegrationError> submit(const SmtpSubmission& submission);

}  // namespace orv::integrations
