#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace orv::test {

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // Xvfb picks a free display number and writes it to the pipe.
  const std::string fd_text = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb",  "-displayfd", fd_text, "-screen", "0", "1400x900x24",
                                    "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(fds[0]);
    error_ = std::string("cannot start Xvfb: ") + std::strerror(spawned);
    return;
  }

  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0) {
    char buf[32];
    const ssize_t got = read(fds[0], buf, sizeof buf);
    if (got <= 0) break;
    number.append(buf, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report a display";
    return;
  }
  name_ = ":" + number.substr(0, number.find('\n'));
  setenv("DISPLAY", name_.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace orv::test
