/*
 * Like MailPeer, but it makes its own temporary folder, runs smtp_peer.py with a certificate and
 * inbox there, and stores the host, port and CA settings at once. A test therefore needs only the
 * sandboxed database. configure writes the account settings the sender reads, and inbox parses the
 * JSON files the server leaves behind.
 */
#include "support/mail_stand_in.h"

#include <algorithm>
#include <fstream>


#include "modules/integrations/mail.h"

namespace orv::test {

namespace fs = std::filesystem;

MailStandIn::MailStandIn(std::string user, std::vector<std::string> options)
    : cert_(make_test_certificate(dir_.path())), inbox_(dir_ / "inbox") {
  fs::create_directories(inbox_);
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   ORV_SOURCE_DIR "/tests/integrations/smtp_peer.py",
                                   "--cert",
                                   cert_.cert.string(),
                                   "--key",
                                   cert_.key.string(),
                                   "--user",
                                   user.empty() ? std::string(kSender) : user,
                                   "--password",
                                   std::string(kPassword),
                                   "--out",
                                   inbox_.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  server_ = std::make_unique<PeerProcess>(argv);
  // store_setting uses a fatal test assertion, which returns only from store_setting, so a failed
  // store still lets the remaining stores run.
  store_setting("test.smtp_host", "127.0.0.1");
  store_setting("test.smtp_port", server_->first_line());
  store_setting("test.ca_file", cert_.cert.string());
}

// Static, so it needs no running server; it writes the two account keys named by the integrations
// module.
void MailStandIn::configure(std::string_view sender, std::string_view password) {
  store_setting(integrations::kSmtpEmailKey, sender);
  store_setting(integrations::kSmtpAppPasswordKey, password);
}

std::vector<nlohmann::json> MailStandIn::inbox() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(inbox_)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // mail-N.json: by N, so the tenth mail follows the ninth.
  std::ranges::sort(files, [](const fs::path& a, const fs::path& b) {
    const auto as = a.stem().string(), bs = b.stem().string();
    // Length first, then text: "mail-9" has 6 characters and "mail-10" 7, so 9 sorts first; equal
    // lengths such as mail-3 and mail-7 fall back to text order.
    return as.size() != bs.size() ? as.size() < bs.size() : as < bs;
  });
  std::vector<nlohmann::json> mails;
  for (const auto& file : files) mails.push_back(nlohmann::json::parse(std::ifstream(file)));
  return mails;
}

}  // namespace orv::test
