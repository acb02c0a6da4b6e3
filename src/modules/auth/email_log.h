// The e-mail log: one row per mail sent, failed or skipped, written by the
// senders after they tried, and the small firm-name lookup the invite signs with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/auth/auth_error.h"
#include "records/account.h"

namespace orv::auth {

// One row of the log, declared with the command records.
using EmailLog = records::EmailLog;

// Writes one row (types and statuses taken as given) and answers it as stored.
Result<EmailLog, AuthError> log_email(std::optional<std::int64_t> client, std::string_view email_type,
                                      std::optional<std::string_view> recipient, std::string_view subject,
                                      std::string_view status, std::optional<std::string_view> detail);

// Newest first, at most 200; one client's rows, or everyone's without a client.
Result<std::vector<EmailLog>, AuthError> list_email_logs(std::optional<std::int64_t> client);

// The firm's name, or none when no firm has that id.
Result<std::optional<std::string>, AuthError> firm_name(std::int64_t firm_id);

// Reads the row of the e-mail log queries (the eight columns in table order).
EmailLog read_email_log_row(const db::Statement& row);

}  // namespace orv::auth
