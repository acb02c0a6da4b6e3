// A real mail submission server on 127.0.0.1 (aiosmtpd, STARTTLS, one
// account) for the tests of everything that sends mail, with the messages it
// accepted.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/loopback_peer.h"

namespace orv::test {

class MailPeer {
 public:
  // Starts the server in `folder` (its certificate and inbox go there) with
  // the account `user` / `password` and any further options of the server
  // program ("--no-starttls", "--reject-auth-with", "<reply>").
  MailPeer(const std::filesystem::path& folder, const std::string& user, const std::string& password,
           const std::vector<std::string>& options = {});

  // Stores the test settings that send the program's mail here, trusting this
  // server's certificate (the main database must be set up: a DataSandbox).
  void point_mail_here() const;

  // The messages accepted, oldest first: envelope, login, TLS, decoded
  // headers and body.
  std::vector<nlohmann::json> inbox() const;

 private:
  TestCertificate cert_;
  std::filesystem::path inbox_;
  std::unique_ptr<PeerProcess> server_;
};

}  // namespace orv::test
