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
#include "records/field.h"

namespace orv::auth {

struct EmailLog {
  std::int64_t id{};
  std::optional<std::int64_t> clientId{};
  std::string emailType{};  // "invite", "upload_confirmation", "filing_confirmation"
  std::optional<std::string> recipient{};
  std::string subject{};
  std::string status{};  // "sent", "failed", "skipped"
  std::optional<std::string> detail{};
  std::string createdAt{};

  static constexpr std::string_view kName = "EmailLog";
  static constexpr auto fields() {
    using E = EmailLog;
    return std::tuple{records::field("id", &E::id),
                      records::field("clientId", &E::clientId),
                      records::field("emailType", &E::emailType),
                      records::field("recipient", &E::recipient),
                      records::field("subject", &E::subject),
                      records::field("status", &E::status),
                      records::field("detail", &E::detail),
                      records::field("createdAt", &E::createdAt)};
  }
};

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
