/*
 * Runs a program to completion under a time limit and collects what it prints. posix_spawn starts
 * it in its own process group, with stdin from /dev/null and stdout and stderr on two pipes. poll
 * drains both pipes until each reaches end of output, then waitpid is polled until the program
 * exits. One deadline, set before the start, covers both phases, and passing it kills the whole
 * group and reaps the program. Fd, FileActions and SpawnAttributes release their descriptors and
 * spawn objects on every return path.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include <fmt/format.h>

// The process environment, which POSIX requires a program to declare itself.
extern char** environ;

namespace orv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor and closes it on reset or destruction; being move-only, each descriptor is
// closed once.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // The self-check keeps a self-move from closing the descriptor it would keep.
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
};

Result<Pipe, ProcessError> make_pipe() {
  int fds[2];
  // O_CLOEXEC keeps these ends out of the child; only the copies placed on its stdout and stderr
  // by the spawn actions survive the exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) return unexpected(ProcessError{ProcessError::Kind::Io, errno});
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// This process's environment with the options' values set on top.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& extra) {
  // A map lets the extra values replace inherited ones of the same name and sorts the result.
  // Example: PATH=/usr/bin with extra {"LANG","C"} gives LANG=C then PATH=/usr/bin; entries
  // without "=" are dropped.
  std::map<std::string, std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    merged[std::string(text.substr(0, eq))] = std::string(text.substr(eq + 1));
  }
  for (const auto& [name, value] : extra) merged[name] = value;
  std::vector<std::string> out;
  out.reserve(merged.size());
  for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
  return out;
}

// Owners of the spawn attribute objects.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// Ends the program and whatever it started (its own process group), and
// reaps it.
void end_process_group(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// A program ended by a signal has no exit code and answers -1.
int status_of(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

}  // namespace

std::string ProcessError::display() const {
  switch (kind) {
    case Kind::NotStarted:
      return fmt::format("the program could not be started: {}", std::strerror(code));
    case Kind::TimedOut:
      return "the program ran past its time limit and was ended";
    case Kind::Io:
      return fmt::format("reading the program's output failed: {}", std::strerror(code));
  }
  return "the program failed";
}

Result<ProcessRun, ProcessError> run_process(const std::string& program, const std::vector<std::string>& args,
                                             const ProcessOptions& options) {
  // Set once before starting, so reading the output and waiting for the exit share one limit.
  const auto deadline = Clock::now() + options.time_limit;
  auto out = make_pipe();
  if (!out) return unexpected(out.error());
  auto err = make_pipe();
  if (!err) return unexpected(err.error());

  FileActions files;
  // stdin from /dev/null: a program that reads input sees its end at once instead of this
  // process's input.
  posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, out->write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files.actions, err->write.get(), STDERR_FILENO);

  // Its own process group, so a time-out ends its children too; signals
  // back to their defaults and none blocked, whatever this process does.
  SpawnAttributes attributes;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // SIGPIPE goes back to its default in the child, since an ignored signal stays ignored across
  // exec.
  sigaddset(&defaults, SIGPIPE);
  // Group id 0 makes the child the leader of a new group whose id is its pid, which
  // end_process_group relies on.
  posix_spawnattr_setpgroup(&attributes.attributes, 0);
  posix_spawnattr_setsigmask(&attributes.attributes, &none);
  posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
  posix_spawnattr_setflags(&attributes.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv[0] is the program as given; argv and envp point into argv_text and env_text, which must
  // outlive the spawn call.
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto env_text = environment_with(options.environment);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // A name without "/" is searched along PATH by posix_spawnp; one with "/" is used as a path.
  const bool search_path = program.find('/') == std::string::npos;
  const int spawned = search_path ? ::posix_spawnp(&pid, program.c_str(), &files.actions, &attributes.attributes,
                                                   argv.data(), envp.data())
                                  : ::posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attributes,
                                                  argv.data(), envp.data());
  // posix_spawn returns the error number instead of setting errno.
  if (spawned != 0) return unexpected(ProcessError{ProcessError::Kind::NotStarted, spawned});
  // The parent's write ends must close, or reading would never see end of output, which comes only
  // when the child and whatever it started close theirs.
  out->write.reset();
  err->write.reset();

  ProcessRun run;
  // Both pipes are watched together, so a program that fills one pipe while the other is being
  // read cannot block both sides.
  std::array<pollfd, 2> fds{pollfd{out->read.get(), POLLIN, 0}, pollfd{err->read.get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&run.out, &run.err};
  std::array<char, 1 << 16> buffer{};
  int open_pipes = 2;
  while (open_pipes > 0) {
    // Rounding up keeps less than a millisecond left from counting as 0, so the program is ended
    // only once the deadline has passed.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      end_process_group(pid);
      return unexpected(ProcessError{ProcessError::Kind::TimedOut});
    }
    // The wait is capped at 2^30 ms so it fits poll's int timeout.
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      end_process_group(pid);
      return unexpected(ProcessError{ProcessError::Kind::Io, code});
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // poll ignores entries with a negative fd, so finished pipes drop out; POLLHUP also sets
      // revents, and the read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;  // end of output (or an unreadable pipe): stop watching it
        --open_pipes;
      }
    }
  }

  // Both outputs are closed: the program is ending; wait for it within the limit.
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.exit_status = status_of(status);
      return run;
    }
    if (done < 0 && errno != EINTR) return unexpected(ProcessError{ProcessError::Kind::Io, errno});
    if (Clock::now() >= deadline) {
      end_process_group(pid);
      return unexpected(ProcessError{ProcessError::Kind::TimedOut});
    }
    ::poll(nullptr, 0, 5);
  }
}

}  // namespace orv::platform
