// Telling a client company by e-mail that one of its filings has been filed.
// Only a filing already handed in is announced: a draft is refused, since the
// mail would tell the client something untrue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/secretary/secretary_error.h"
#include "records/engagement.h"
#include "records/secretarial.h"

namespace orv::secretary {

struct FilingWithClient {
  records::Filing filing;
  records::Client client;
};

// The filing and its client; an id that names no filing is the no-row error.
Result<FilingWithClient, SecretaryError> filing_for_notify(std::int64_t filing_id);

// The mail's subject and body, exposed for their tests.
std::string filing_confirmation_subject(std::string_view filing_type);
std::string filing_confirmation_body(const records::Filing& filing, std::string_view client_name);

// Sends the mail to the client's stored address, then logs and audits it;
// answers "Confirmation emailed to {address}". A failure once the mail has
// gone leaves it sent.
Result<std::string, SecretaryError> notify_filing_confirmation(const records::Filing& filing,
                                                               const records::Client& client);

}  // namespace orv::secretary
