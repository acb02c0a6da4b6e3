/*
 * Starts a private Xvfb server for window tests. It forks and execs Xvfb with its output
 * discarded, reads the display number Xvfb writes to a pipe, and points DISPLAY at it. Failures
 * are not thrown but left in error_. The destructor terminates and reaps the server whenever a
 * child was started.
 */
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orv::test {
namespace {

// Tries each PATH entry in order, or /usr/bin then /bin when PATH is unset, and answers the first
// executable match or an empty string; the loop bound also visits a trailing empty entry, which
// yields "/Xvfb".
std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // Only the read end is closed on exec; the write end stays open in Xvfb, which gets its number
  // through -displayfd.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // Xvfb picks a free display number and writes it to the pipe.
  const std::string fd_text = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb",  "-displayfd", fd_text, "-screen", "0", "1400x900x24",
                                    "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  // argv is built before fork, so the child runs only the few calls that follow.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string program = find_program("Xvfb");
  if (program.empty()) {
    close(fds[0]);
    close(fds[1]);
    error_ = "Xvfb is not installed (scripts/setup installs it)";
    return;
  }
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server must not outlive the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, the child has already been re-parented and the
    // death signal would never come, so it exits.
    if (getppid() != parent) _exit(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // With the parent's write end closed, read sees end-of-file if Xvfb exits without writing.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    error_ = std::string("cannot start Xvfb: ") + std::strerror(errno);
    return;
  }

  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  // Each poll waits up to 20 seconds for more data; reading stops at the first newline, at
  // end-of-file or after a quiet poll.
  while (number.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
    char buf[32];
    const ssize_t got = read(fds[0], buf, sizeof buf);
    if (got <= 0) break;
    number.append(buf, static_cast<size_t>(got));
  }
  close(fds[0]);
  // On this path pid_ is still set, so the destructor still stops the server, and ok() is false
  // because name_ is empty.
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report a display";
    return;
  }
  // Text "99\n" gives the name ":99".
  name_ = ":" + number.substr(0, number.find('\n'));
  setenv("DISPLAY", name_.c_str(), 1);
  // WAYLAND_DISPLAY is removed so that only the X display is advertised in the environment.
  unsetenv("WAYLAND_DISPLAY");
}

VirtualDisplay::~VirtualDisplay() {
  // pid_ is -1 when no fork happened and negative after a failed fork, so only a started child is
  // signalled.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace orv::test
