// A real mail submission server with STARTTLS on 127.0.0.1 (Debian's
// aiosmtpd, tests/integrations/smtp_peer.py) and the settings that point the
// mail sender at it. The data folder must already be sandboxed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/loopback_peer.h"
#include "support/stored_settings.h"
#include "support/temp_dir.h"

namespace orv::test {

class MailStandIn {
 public:
  static constexpr std::string_view kSender = "ops@trialaudit.com.my";
  static constexpr std::string_view kPassword = "abcd efgh ijkl mnop";

  // Starts the server with one account (login `user`, kPassword; empty: the
  // sender) and stores the test settings that reach it.
  explicit MailStandIn(std::string user = {}, std::vector<std::string> options = {});
  MailStandIn(const MailStandIn&) = delete;
  MailStandIn& operator=(const MailStandIn&) = delete;

  // Stores the mail account settings (smtp.email, smtp.app_password).
  static void configure(std::string_view sender = kSender, std::string_view password = kPassword);

  // The messages the server accepted, oldest first: envelope, login, tls,
  // header_names, headers, body and raw, as smtp_peer.py records them.
  std::vector<nlohmann::json> inbox() const;

 private:
  TempDir dir_;
  TestCertificate cert_;
  std::filesystem::path inbox_;
  std::unique_ptr<PeerProcess> server_;
};

}  // namespace orv::test
