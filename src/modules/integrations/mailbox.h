// Reading a mail address as the user wrote it: a bare address, or a display
// name followed by the address in angle brackets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orv::integrations {

struct Mailbox {
  std::optional<std::string> name;  // the display name, unquoted; none when not given
  std::string address;              // local-part@domain, ASCII only
};

enum class MailboxError {
  InvalidInput,   // not a mailbox at all (empty, no "@", unbalanced brackets, control characters)
  InvalidUser,    // the part before the "@"
  InvalidDomain,  // the part after the "@"
};

std::string_view mailbox_error_text(MailboxError error);

// Reads `text` as it is (no trimming). Control characters, CR and LF among
// them, are refused anywhere, so a mailbox can never carry a header break.
Result<Mailbox, MailboxError> parse_mailbox(std::string_view text);

}  // namespace orv::integrations
