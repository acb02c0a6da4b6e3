// One `orvelline --serve` of the real program, started with this test
// process's environment (point it into a DataSandbox first) and stopped with
// SIGTERM when dropped, which it must survive with status 0.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

extern char** environ;

namespace orv::test {

class ServeProcess {
 public:
  ServeProcess() = default;
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;
  ~ServeProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  // Starts the program and reads its address line; call under ASSERT_NO_FATAL_FAILURE.
  void start() {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = std::string(ORV_BINARY_DIR) + "/orvelline";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--serve"),
                    const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    FILE* stdout_of_server = fdopen(out[0], "r");
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, stdout_of_server), nullptr) << "the server printed nothing";
    fclose(stdout_of_server);
    first_line_ = line;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first_line_, m,
                                 std::regex(R"(ORVELLINE_SERVE http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64})\n)")))
        << first_line_;
    port_ = std::stoi(m[1]);
    token_ = m[2];
  }

  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  const std::string& token() const { return token_; }
  const std::string& first_line() const { return first_line_; }

  // A command's answer: its status and the JSON value of its body (status 0
  // when no answer came). Each call has a connection of its own, so threads
  // may call at once.
  std::pair<int, nlohmann::json> command(const std::string& name, const std::string& body) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(std::chrono::seconds(60));
    auto answer = client.Post("/ipc/" + name, {{"X-Orvelline-Token", token_}}, body, "application/json");
    if (!answer) return {0, nullptr};
    return {answer->status, nlohmann::json::parse(answer->body)};
  }

  // The first admin of a fresh data folder, made through the commands.
  void create_first_admin() const {
    ASSERT_EQ(command("auth_create_firm", R"({"name":"Loopback Firm"})").first, 200);
    ASSERT_EQ(command("auth_create_user", R"({"req":{"username":"admin","password":"Loopback-pass-42",)"
                                          R"("displayName":"Admin","role":"admin","firmId":1}})")
                  .first,
              200);
  }
  // Signs that admin in; answers the user's id.
  std::int64_t sign_in_admin() const {
    auto [status, answer] = command("auth_login", R"({"username":"admin","password":"Loopback-pass-42"})");
    EXPECT_EQ(status, 200) << answer;
    return status == 200 ? answer["user"]["id"].get<std::int64_t>() : -1;
  }

 private:
  pid_t pid_ = -1;
  std::string first_line_;
  int port_ = 0;
  std::string token_;
};

}  // namespace orv::test
