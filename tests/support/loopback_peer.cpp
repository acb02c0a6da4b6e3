/*
 * Runs outside programs for tests without a shell. PeerProcess spawns one with its standard output
 * piped back, reads that output's first line under a time-out, and terminates and reaps the child
 * on destruction. run_program spawns one and waits for its exit status, and make_test_certificate
 * uses it to have openssl write a self-signed key pair. Both spawners turn the string argv into a
 * null-terminated char* array with c_argv.
 */
#include "support/loopback_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace orv::test {
namespace {

// The pointers borrow each string's buffer, so the argv vector must outlive every use of the
// result; the final nullptr is the terminator posix_spawn needs.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& arg : argv)
    out.push_back(const_cast<char*>(arg.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& argv, int timeout_ms) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the write end is duplicated onto the child's stdout; both original pipe ends carry
  // O_CLOEXEC and close at exec, while the dup2 copy does not.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  auto args = c_argv(argv);
  const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end so that read answers end-of-file once the child exits,
  // instead of waiting out the time-out.
  close(pipe_fds[1]);
  stdout_fd_ = pipe_fds[0];
  if (spawned != 0) {
    pid_ = -1;
    close(stdout_fd_);
    throw std::runtime_error("cannot start " + argv[0]);
  }

  // The time left is recomputed before each byte, so the whole first line must arrive within
  // timeout_ms, not each byte.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (first_line_.empty() || first_line_.back() != '\n') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{stdout_fd_, POLLIN, 0};
    char c = 0;
    // An expired deadline, a poll time-out or error, or end-of-file all end here; stop is called
    // by hand because a throwing constructor never runs the destructor.
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0 ||
        read(stdout_fd_, &c, 1) != 1) {
      stop();
      throw std::runtime_error(argv[0] + " printed no first line");
    }
    first_line_ += c;
  }
  // Drops the trailing newline: output "41234\n" leaves first_line_ as "41234".
  first_line_.pop_back();
}

PeerProcess::~PeerProcess() {
  stop();
}

// Both parts reset their handles, so a second call, as from the destructor after an earlier stop,
// does nothing.
void PeerProcess::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (stdout_fd_ >= 0) {
    close(stdout_fd_);
    stdout_fd_ = -1;
  }
}

int run_program(const std::vector<std::string>& argv) {
  auto args = c_argv(argv);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  // A child ended by a signal, or a waitpid failure, also answers -1, so any other result is a
  // real exit code from 0 to 255.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TestCertificate make_test_certificate(const std::filesystem::path& folder) {
  TestCertificate made{folder / "peer-cert.pem", folder / "peer-key.pem"};
  // The key is an unencrypted P-256 EC key, the certificate lasts two days, and both files land in
  // folder as peer-cert.pem and peer-key.pem.
  const int status = run_program({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                  "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                                  "-keyout", made.key.string(), "-out", made.cert.string()});
  if (status != 0) throw std::runtime_error("openssl could not make a test certificate");
  return made;
}

}  // namespace orv::test
