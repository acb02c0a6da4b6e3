/*
 * Starts smtp_peer.py through PeerProcess with a fresh test certificate and an inbox folder, and
 * takes the server's port from the first line it prints. A test can then point the program's test
 * mail settings at the server and read back the JSON files it writes for each accepted message.
 */
#include "support/mail_peer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "modules/auth/settings.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Throws rather than recording a test failure, carrying the setting's error text.
void store(std::string_view key, const std::string& value) {
  auto stored = auth::set_setting(key, value);
  if (!stored) throw std::runtime_error("cannot store " + std::string(key) + ": " + stored.error().display());
}

}  // namespace

MailPeer::MailPeer(const fs::path& folder, const std::string& user, const std::string& password,
                   const std::vector<std::string>& options)
    : cert_(make_test_certificate(folder)), inbox_(folder / "inbox") {
  fs::create_directories(inbox_);
  std::vector<std::string> argv = {"/usr/bin/python3", ORV_SOURCE_DIR "/tests/integrations/smtp_peer.py",
                                   "--cert", cert_.cert.string(), "--key", cert_.key.string(), "--user", user,
                                   "--password", password, "--out", inbox_.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  server_ = std::make_unique<PeerProcess>(argv);
}

void MailPeer::point_mail_here() const {
  store("test.smtp_host", "127.0.0.1");
  store("test.smtp_port", server_->first_line());
  store("test.ca_file", cert_.cert.string());
}

std::vector<nlohmann::json> MailPeer::inbox() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(inbox_)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Plain lexicographic order of the full paths decides the order of the returned messages.
  std::sort(files.begin(), files.end());
  std::vector<nlohmann::json> mails;
  for (const auto& file : files) mails.push_back(nlohmann::json::parse(std::ifstream(file)));
  return mails;
}

}  // namespace orv::test
