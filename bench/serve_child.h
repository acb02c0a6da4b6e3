// What the benchmarks of the loopback mode share: the real program (the
// `orvelline` beside build/bench) started with --serve in a throw-away data
// folder, its port and token read from its first line, and a client that
// calls its commands.
#pragma once

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

extern char** environ;

namespace orv::bench {

class ServeChild {
 public:
  // Starts the program; `ready()` is false (and says why on stderr) when it
  // did not come up.
  explicit ServeChild(const char* bench_name) : name_(bench_name) {
    std::string pattern = "/tmp/orvelline-" + name_ + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      complain("no temporary folder");
      return;
    }
    root_ = pattern;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "ORVELLINE_AUTH_DIR"}) {
      setenv(name, (root_ / name).c_str(), 1);
    }
    // Dialogs answer from this file (empty: cancelled), written as needed.
    std::ofstream(dialogs_file()).flush();
    setenv("ORVELLINE_TEST_DIALOGS", dialogs_file().c_str(), 1);
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "orvelline").string();
    int out[2];
    if (pipe(out) != 0) {
      complain("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--serve"), nullptr};
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      pid_ = 0;
      complain("cannot start " + program);
      return;
    }
    out_ = fdopen(out[0], "r");
    char line[512] = {};
    std::smatch m;
    const std::string first = std::fgets(line, sizeof line, out_) ? line : "";
    if (!std::regex_search(first, m, std::regex(R"(:(\d+)/\?token=([0-9a-f]+))"))) {
      complain("no first line");
      return;
    }
    port_ = std::stoi(m[1]);
    token_ = m[2];
  }
  ~ServeChild() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  ServeChild(const ServeChild&) = delete;
  ServeChild& operator=(const ServeChild&) = delete;

  bool ready() const { return port_ > 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  const std::string& token() const { return token_; }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path dialogs_file() const { return root_ / "dialogs"; }

  // A command through `client`; true when it answered 200.
  bool command(httplib::Client& client, const std::string& name, const std::string& body) const {
    auto answer = client.Post("/ipc/" + name, {{"X-Orvelline-Token", token_}}, body, "application/json");
    return answer && answer->status == 200;
  }

  // The first admin, made and signed in.
  bool sign_in(httplib::Client& client) const {
    return command(client, "auth_create_firm", R"({"name":"Bench Firm"})") &&
           command(client, "auth_create_user",
                   R"({"req":{"username":"admin","password":"Bench-pass-42","displayName":"A",)"
                   R"("role":"admin","firmId":1}})") &&
           command(client, "auth_login", R"({"username":"admin","password":"Bench-pass-42"})");
  }

  int fail(const std::string& why) const {
    complain(why);
    return 1;
  }

 private:
  void complain(const std::string& why) const { std::fprintf(stderr, "%s: %s\n", name_.c_str(), why.c_str()); }

  std::string name_;
  std::filesystem::path root_;
  pid_t pid_ = 0;
  FILE* out_ = nullptr;
  int port_ = 0;
  std::string token_;
};

}  // namespace orv::bench
