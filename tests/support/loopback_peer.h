// Stand-ins for outside services on 127.0.0.1: a helper program kept running
// for the length of a test, and a certificate for "localhost" / 127.0.0.1.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {

// Starts `argv` (argv[0] an absolute path, no shell), waits for its first
// line of standard output (a peer prints its port there) and stops it with
// SIGTERM on destruction. Throws std::runtime_error when it cannot start or
// prints nothing within the time-out.
class PeerProcess {
public:
  explicit PeerProcess(const std::vector<std::string>& argv, int timeout_ms = 20000);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  const std::string& first_line() const { return first_line_; }

private:
  void stop();

  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::string first_line_;
};

// Runs `argv` to its end (no shell) and answers its exit status; -1 when it
// could not be run.
int run_program(const std::vector<std::string>& argv);

// A self-signed certificate valid for DNS:localhost and IP:127.0.0.1, made with
// the openssl program. Throws std::runtime_error on failure.
struct TestCertificate {
  std::filesystem::path cert;  // PEM; also the CA file that trusts it
  std::filesystem::path key;   // PEM, unencrypted
};
TestCertificate make_test_certificate(const std::filesystem::path& folder);

}  // namespace orv::test
