// The loopback test mode of the real program: its first line, the token and
// Host checks, commands over POST /ipc/, and the stored page over GET; and the
// same server against hostile peers: bodies refused from the head, slow and
// idle clients, page loads without the token, the largest legitimate body.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/json_body.h"
#include "modules/report/pdf_bytes.h"
#include "shell/assets.h"
#include "shell/content_policy.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

#include "raw_client.h"
#include "serve_process.h"

namespace orv::shell {
namespace {

using nlohmann::json;

class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dialogs answer from this file (empty: cancelled) so saves can be driven.
    std::ofstream(dialogs_file()).flush();
    sandbox_.env().set("ORVELLINE_TEST_DIALOGS", dialogs_file().string());
    ASSERT_NO_FATAL_FAILURE(server_.start());
    pid_ = server_.pid();
    first_line_ = server_.first_line();
    port_ = server_.port();
    token_ = server_.token();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }

  httplib::Result post(const std::string& path, const std::string& body, httplib::Headers headers,
                       const std::string& type = "application/json") {
    return client_->Post(path, headers, body, type);
  }
  httplib::Headers with_token() const { return {{"X-Orvelline-Token", token_}}; }
  std::filesystem::path dialogs_file() const { return sandbox_.root() / "dialogs"; }

  // A command's answer: its status and the JSON value of its body.
  std::pair<int, json> command(const std::string& name, const std::string& body) {
    return server_.command(name, body);
  }

  // The first admin, made and signed in through the commands.
  void sign_in() {
    ASSERT_NO_FATAL_FAILURE(server_.create_first_admin());
    ASSERT_GT(server_.sign_in_admin(), 0);
  }
  bool signed_in() { return command("auth_list_users", "{}").first == 200; }

  // The server's peak resident memory in bytes, since it started or since the
  // last reset_peak_memory().
  std::size_t peak_memory() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
  }
  void reset_peak_memory() const { std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5"; }

  test::DataSandbox sandbox_;
  test::ServeProcess server_;  // after the sandbox: stopped before its folders go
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

  // The name is percent-decoded, so plugin commands arrive whole (and the
  // opener serves nobody signed out).
  auto plugin = post("/ipc/plugin%3Aopener%7Copen_path", R"({"path":"/etc/passwd","with":null})", with_token());
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->status, 400);
  EXPECT_EQ(json::parse(plugin->body), "sign in first");
  auto refused = post("/ipc/plugin%3Adialog%7Cmessage", R"({"message":"hi"})", with_token());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(json::parse(refused->body), "Command plugin:dialog|message not allowed by ACL");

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

TEST_F(ServeTest, RefusesFromTheHeadBeforeReadingABody) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  const std::string token = "X-Orvelline-Token: " + token_ + "\r\n";
  const std::string greet = "POST /ipc/greet HTTP/1.1\r\n";
  const std::string two_gib = "Content-Length: 2147483648\r\n";
  struct Case {
    const char* name;
    std::string head;
    int status;
  };
  const Case cases[] = {
      {"no token, 2 GiB", greet + host + two_gib, 403},
      {"wrong token, 2 GiB", greet + host + "X-Orvelline-Token: " + std::string(64, 'a') + "\r\n" + two_gib, 403},
      {"foreign host, 2 GiB", greet + "Host: example.org\r\n" + token + two_gib, 403},
      {"token, 2 GiB", greet + host + token + two_gib, 413},
      {"token, one byte over the cap",
       greet + host + token + "Content-Length: " + std::to_string(app::kMaxBodyBytes + 1) + "\r\n", 413},
      {"token, a length past any number", greet + host + token + "Content-Length: 99999999999999999999999\r\n", 413},
      {"token, chunked", greet + host + token + "Transfer-Encoding: chunked\r\n", 411},
      {"token, no length", greet + host + token, 411},
      {"another method", "PUT /ipc/greet HTTP/1.1\r\n" + host + token + two_gib, 404},
      {"a post elsewhere", "POST /index.html HTTP/1.1\r\n" + host + token + two_gib, 404},
      {"a page load with a body", "GET / HTTP/1.1\r\n" + host + two_gib, 400},
      {"a page load with a chunked body", "GET / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n", 400},
      {"a head of 200 lines", "GET / HTTP/1.1\r\n" + host + [] {
         std::string lines;
         for (int i = 0; i < 200; ++i) lines += "X-Pad-" + std::to_string(i) + ": x\r\n";
         return lines;
       }(), 431},
  };
  const std::size_t peak_before = peak_memory();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::RawClient client(port_);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(c.head + "\r\n"));
    const std::string answer = client.read_for(std::chrono::seconds(5));
    EXPECT_EQ(test::RawClient::status_of(answer), c.status) << answer;
    // Whatever body follows goes nowhere: the connection closes.
    const std::string chunk(1 << 20, '1');
    bool closed = false;
    for (int i = 0; i < 2048 && !closed; ++i) closed = !client.send(chunk);
    EXPECT_TRUE(closed);
  }
  EXPECT_LT(peak_memory(), peak_before + 16 * 1024 * 1024);

  // A body of exactly the cap is admitted: the server waits for it.
  test::RawClient at_cap(port_);
  at_cap.send(greet + host + token + "Content-Length: " + std::to_string(app::kMaxBodyBytes) + "\r\n\r\n");
  EXPECT_EQ(at_cap.read_for(std::chrono::milliseconds(300)), "");
  EXPECT_FALSE(at_cap.closed_by_server());
}

TEST_F(ServeTest, SlowAndIdleClientsLeaveOthersAnswered) {
  // Eight clients trickle a head a line at a time and eight send nothing.
  std::vector<test::RawClient> slow;
  std::vector<test::RawClient> idle;
  for (int i = 0; i < 8; ++i) {
    slow.emplace_back(port_);
    idle.emplace_back(port_);
    slow.back().send("POST /ipc/greet HTTP/1.1\r\n");
  }
  std::atomic<bool> done = false;
  std::thread trickle([&] {
    for (int line = 0; !done && line < 100; ++line) {
      for (auto& client : slow) client.send("X-Slow-" + std::to_string(line) + ": 1\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  for (int i = 0; i < 5; ++i) {
    const auto started = std::chrono::steady_clock::now();
    auto greeting = post("/ipc/greet", R"({"name":"Ana"})", with_token());
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  }
  done = true;
  trickle.join();
}

TEST_F(ServeTest, SocketsThatHoldBackTheirRequestsHoldUpNoCommand) {
  // Far more sockets than the server runs requests at once, each stopped
  // part-way; their time (10 s) is far from out when a command is answered.
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  struct Attack {
    const char* name;
    std::string sent;  // and then nothing more
  };
  const Attack attacks[] = {
      {"heads trickled without a token", "POST /ipc/greet HTTP/1.1\r\n" + host + "X-Slow: 1"},
      {"promised bodies held back",
       "POST /ipc/greet HTTP/1.1\r\n" + host + "X-Orvelline-Token: " + token_ +
           "\r\nContent-Length: 1048576\r\n\r\n{\"name\":"},
  };
  constexpr int kSockets = 200;
  for (const auto& attack : attacks) {
    SCOPED_TRACE(attack.name);
    std::vector<test::RawClient> held;
    for (int i = 0; i < kSockets; ++i) {
      held.emplace_back(port_);
      ASSERT_TRUE(held.back().connected());
      ASSERT_TRUE(held.back().send(attack.sent));
    }
    auto greeting = post("/ipc/greet", R"({"name":"Ana"})", with_token());
    ASSERT_TRUE(greeting) << httplib::to_string(greeting.error());
    EXPECT_EQ(greeting->status, 200);
    // Every held socket is still waited on: none answered, none closed.
    int still_held = 0;
    for (auto& client : held) {
      if (client.read_for(std::chrono::milliseconds(0)).empty() && !client.closed_by_server()) ++still_held;
    }
    EXPECT_EQ(still_held, kSockets);
  }
}

TEST_F(ServeTest, OnlyAPageLoadWithTheTokenSignsOut) {
  sign_in();
  ASSERT_TRUE(signed_in());
  for (const std::string& path : std::vector<std::string>{"/", "/index.html", "/?token=" + std::string(64, 'a'), "/?token="}) {
    SCOPED_TRACE(path);
    auto page = client_->Get(path);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(signed_in());
  }
  auto reload = client_->Get("/?token=" + token_);
  ASSERT_TRUE(reload);
  EXPECT_EQ(reload->status, 200);
  EXPECT_FALSE(signed_in());
}

TEST_F(ServeTest, SavesTheLargestPdfSentAsNumbers) {
  sign_in();
  // A PDF at the size limit, its bytes as the page sends them: a JSON array
  // of numbers (about 90 MiB of text).
  std::string pdf = "%PDF-1.7\n";
  pdf.resize(report::kPdfByteLimit);
  std::uint32_t state = 12345;
  for (size_t i = 9; i < pdf.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    pdf[i] = static_cast<char>(state >> 24);
  }
  std::string numbers[256];
  for (int b = 0; b < 256; ++b) numbers[b] = std::to_string(b) + ",";
  const auto body_of = [&numbers](std::string_view bytes) {
    std::string body = R"({"fileName":"Large Audit","pdfBytes":[)";
    body.reserve(4 * bytes.size() + 64);
    for (const char byte : bytes) body += numbers[static_cast<unsigned char>(byte)];
    body.back() = ']';
    return body + "}";
  };
  const std::string body = body_of(pdf);
  const auto target = sandbox_.root() / "Large Audit.pdf";
  std::ofstream(dialogs_file(), std::ios::app) << json(target.string()).dump() << "\n";

  // The answer's time is mostly the server's parse of the body, which depends
  // on this build and on how loaded the machine is now: the client waits a
  // wide multiple of the time this process takes to parse a slice of it.
  constexpr std::size_t kSlices = 32;
  const std::string slice = body_of(std::string_view(pdf).substr(0, pdf.size() / kSlices));
  const auto parse_started = std::chrono::steady_clock::now();
  ASSERT_TRUE(app::parse_json_body(slice));
  const auto slice_parse = std::chrono::steady_clock::now() - parse_started;
  const auto patience = std::max<std::chrono::steady_clock::duration>(std::chrono::seconds(30), 4 * kSlices * slice_parse);
  client_->set_read_timeout(patience);
  client_->set_write_timeout(patience);
  auto saved = post("/ipc/save_audit_pdf_file", body, with_token());
  ASSERT_TRUE(saved) << httplib::to_string(saved.error()) << " after waiting up to "
                     << std::chrono::duration<double>(patience).count() << " s";
  EXPECT_EQ(saved->status, 200) << saved->body.substr(0, 200);
  EXPECT_EQ(json::parse(saved->body), target.string());
  EXPECT_TRUE(test::read_file(target) == pdf);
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
