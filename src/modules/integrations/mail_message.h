// Builds the one kind of mail this system sends: plain text, one recipient,
// headers From, To, Subject and Date, every header value encoded so that no
// text can break out of its header (RFC 2047 for anything beyond ASCII).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/integrations/mailbox.h"

namespace orv::integrations {

struct PlainMail {
  Mailbox from;
  Mailbox to;
  std::string subject;
  std::string body;
};

// The message as sent over SMTP (CRLF line ends, before dot-stuffing), or the
// reason it cannot be built.
Result<std::string, std::string> build_message(const PlainMail& mail,
                                               std::chrono::system_clock::time_point now);

// Header values; `column` is where the value starts on its line (after the
// header name), so that encoded words keep lines within 76 characters.
std::string encode_mailbox(const Mailbox& mailbox, std::size_t column);
std::string encode_unstructured(std::string_view text, std::size_t column);
std::string rfc5322_date(std::chrono::system_clock::time_point when);

}  // namespace orv::integrations
