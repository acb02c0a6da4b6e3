// The loopback test mode of the real program: its first line, the token and
// Host checks, commands over POST /ipc/, and the stored page over GET.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/assets.h"
#include "shell/content_policy.h"
#include "support/temp_dir.h"

extern char** environ;

namespace orv::shell {
namespace {

using nlohmann::json;

class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }

  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  httplib::Result post(const std::string& path, const std::string& body, httplib::Headers headers,
                       const std::string& type = "application/json") {
    return client_->Post(path, headers, body, type);
  }
  httplib::Headers with_token() const { return {{"X-Orvelline-Token", token_}}; }

  test::DataSandbox sandbox_;
  pid_t pid_ = -1;
  std::string first_line_;
  int port_ = 0;
  std::string token_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServeTest, CommandsAnswerJsonResultsAndErrorTexts) {
  auto greeting = post("/ipc/greet", R"({"name":"Ana"})", with_token());
  ASSERT_TRUE(greeting);
  EXPECT_EQ(greeting->status, 200);
  EXPECT_EQ(greeting->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(json::parse(greeting->body), "Hello, Ana! You've been greeted from C++!");

  auto unknown = post("/ipc/no_such_command", "{}", with_token());
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 400);
  EXPECT_EQ(json::parse(unknown->body), "Command no_such_command not found");

  // The name is percent-decoded, so plugin commands arrive whole.
  auto plugin = post("/ipc/plugin%3Aopener%7Copen_path", R"({"path":"/etc/passwd","with":null})", with_token());
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->status, 400);
  EXPECT_EQ(json::parse(plugin->body), "Command plugin:opener|open_path not allowed by ACL");

  auto malformed = post("/ipc/greet", "{name:", with_token());
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 400);
  EXPECT_TRUE(json::parse(malformed->body).is_string());
}

TEST_F(ServeTest, RawBytesAreTheWholePayload) {
  // greet reads its name from a JSON object; a bytes payload has none.
  auto raw = post("/ipc/greet", std::string("\x00\x01{\"name\":\"x\"}", 14), with_token(), "application/octet-stream");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->status, 400);
  const std::string error = json::parse(raw->body);
  EXPECT_NE(error.find("bytes payload"), std::string::npos) << error;
}

TEST_F(ServeTest, RefusesCallsWithoutTheTokenOrForAnotherHost) {
  struct Case {
    const char* name;
    httplib::Headers headers;
  };
  const std::string host = "127.0.0.1:" + std::to_string(port_);
  const Case cases[] = {
      {"no token", {}},
      {"wrong token", {{"X-Orvelline-Token", std::string(64, 'a')}}},
      {"token prefix", {{"X-Orvelline-Token", token_.substr(0, 32)}}},
      {"foreign host", {{"X-Orvelline-Token", token_}, {"Host", "attacker.example:" + std::to_string(port_)}}},
      {"right host, other port", {{"X-Orvelline-Token", token_}, {"Host", "127.0.0.1:1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = post("/ipc/greet", R"({"name":"Ana"})", c.headers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403);
  }
  auto page = client_->Get("/", {{"Host", "attacker.example"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 403);
  auto by_name = post("/ipc/greet", R"({"name":"Ana"})", {{"X-Orvelline-Token", token_}, {"Host", "localhost:" + std::to_string(port_)}});
  ASSERT_TRUE(by_name);
  EXPECT_EQ(by_name->status, 200);
}

TEST_F(ServeTest, ServesTheStoredPageWithoutTheTokenUnderThePolicy) {
  for (const auto& asset : embedded_assets()) {
    SCOPED_TRACE(std::string(asset.path));
    for (const char* encoding : {"br", "gzip", "identity"}) {
      SCOPED_TRACE(encoding);
      auto file = client_->Get("/" + std::string(asset.path), {{"Accept-Encoding", encoding}});
      ASSERT_TRUE(file);
      EXPECT_EQ(file->status, 200);
      EXPECT_EQ(file->get_header_value("Content-Type"), asset.mime);
      EXPECT_EQ(file->get_header_value("Content-Security-Policy"), kContentSecurityPolicy);
      EXPECT_EQ(file->body, decode_asset(asset).value());  // the client decodes br and gzip
    }
  }
  auto root = client_->Get("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->body, decode_asset(*find_asset("index.html")).value());
  auto missing = client_->Get("/no-such-file.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace orv::shell
