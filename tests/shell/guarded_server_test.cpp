// The loopback server's guard against hostile peers, with short limits: heads
// over their bounds, a client trickling its head, refusals that leave the body
// unread, idle and stalled connections beside a working one; and the requests
// it reads for cpp-httplib arriving whole: several in one send, a body after
// "100 Continue", a body cut short.
#include "shell/guarded_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"

namespace orv::shell {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::RawClient;

class GuardedServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<GuardedServer>(limits_, [this](const httplib::Request& req, httplib::Response& res) {
      if (req.has_header("X-Refuse")) {
        res.status = 403;
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    server_->Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++bodies_read_;
      res.set_content(req.body, "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    server_->stop();
    listener_.join();
  }

  std::string get(const std::string& path, const std::string& headers = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
  }

  ConnectionLimits limits_{.max_head_bytes = 1024,
                           .max_head_lines = 8,
                           .request_read = 600ms,
                           .idle = 600ms,
                           .write_stall = 1000ms,
                           .requests_per_connection = 100,
                           .workers = 4};
  std::unique_ptr<GuardedServer> server_;
  std::thread listener_;
  int port_ = 0;
  std::atomic<int> bodies_read_ = 0;
};

TEST_F(GuardedServerTest, HeadsOverTheirBoundsAreAnswered431) {
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  std::string eight_lines;
  std::string nine_lines;
  for (int i = 0; i < 8; ++i) eight_lines += "X-Line: " + std::to_string(i) + "\r\n";
  nine_lines = eight_lines + "X-Line: 9\r\n";
  // Host is one of the lines.
  const Case cases[] = {
      {"within both bounds", get("/ping", eight_lines.substr(eight_lines.find("\r\n") + 2)), 200},
      {"one line too many", get("/ping", nine_lines.substr(nine_lines.find("\r\n") + 2)), 431},
      {"too many bytes", get("/ping", "X-Big: " + std::string(1100, 'a') + "\r\n"), 431},
      {"an endless request line", "GET /" + std::string(4000, 'a'), 431},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(port_);
    ASSERT_TRUE(client.connected());
    client.send(c.request);
    const std::string answer = client.read_for(2s);
    EXPECT_EQ(RawClient::status_of(answer), c.status) << answer;
  }
}

TEST_F(GuardedServerTest, ATrickledHeadIsCutOffAtTheRequestsDeadline) {
  // One line every 100 ms would keep a per-read timeout waiting for ever; the
  // request's own deadline (600 ms) ends it.
  RawClient client(port_);
  ASSERT_TRUE(client.connected());
  const auto started = Clock::now();
  client.send("GET /ping HTTP/1.1\r\n");
  bool cut_off = false;
  for (int i = 0; i < 30 && !cut_off; ++i) {
    std::this_thread::sleep_for(100ms);
    client.send("X-Slow: " + std::to_string(i) + "\r\n");
    client.read_for(1ms);
    cut_off = client.closed_by_server();
  }
  EXPECT_TRUE(cut_off);
  EXPECT_LT(Clock::now() - started, 2s);
}

TEST_F(GuardedServerTest, ARefusedRequestsBodyIsNeverRead) {
  RawClient client(port_);
  ASSERT_TRUE(client.connected());
  client.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Refuse: 1\r\nContent-Length: 1000000000\r\n\r\n");
  const std::string answer = client.read_for(2s);
  EXPECT_EQ(RawClient::status_of(answer), 403) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  // The server closes rather than read the gigabyte: the client gets no
  // further than the socket buffers between the two hold (a few MiB), however
  // fast either side runs.
  int chunks_taken = 0;
  const std::string chunk(1 << 20, 'x');
  while (chunks_taken < 1000 && client.send(chunk)) ++chunks_taken;
  EXPECT_LT(chunks_taken, 64);
  EXPECT_EQ(bodies_read_, 0);
}

TEST_F(GuardedServerTest, IdleConnectionsLeaveOthersAnsweredAndEachRequestHasItsOwnDeadline) {
  std::vector<RawClient> idle;
  for (int i = 0; i < 3; ++i) idle.emplace_back(port_);
  RawClient working(port_);
  working.send(get("/ping"));
  EXPECT_EQ(RawClient::status_of(working.read_response(500ms)), 200);
  // A second request on the connection, its body arriving after the first
  // request's deadline would have passed but within its own.
  std::this_thread::sleep_for(300ms);
  working.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n");
  std::this_thread::sleep_for(400ms);
  working.send("hello");
  const std::string echoed = working.read_response(1000ms);
  EXPECT_EQ(RawClient::status_of(echoed), 200) << echoed;
  EXPECT_TRUE(echoed.ends_with("hello")) << echoed;
}

TEST_F(GuardedServerTest, RequestsSentTogetherAreAnsweredInTurn) {
  RawClient client(port_);
  ASSERT_TRUE(client.connected());
  client.send(get("/ping") + "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello" + get("/ping"));
  // All three, then the close of the idle connection.
  const std::string answers = client.read_for(5s);
  size_t answered = 0;
  for (size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos; at = answers.find("HTTP/1.1 200", at + 1)) {
    ++answered;
  }
  EXPECT_EQ(answered, 3u) << answers;
  const size_t first = answers.find("pong");
  const size_t second = answers.find("hello", first);
  EXPECT_NE(answers.find("pong", second), std::string::npos) << answers;
}

TEST_F(GuardedServerTest, AnAdmittedBodyComesAfterOneContinueAndMustStateItsLength) {
  RawClient waiting(port_);
  waiting.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
  EXPECT_EQ(waiting.read_response(2s), "HTTP/1.1 100 Continue\r\n\r\n");
  waiting.send("hello");
  const std::string echoed = waiting.read_response(2s);
  EXPECT_EQ(RawClient::status_of(echoed), 200) << echoed;
  EXPECT_TRUE(echoed.ends_with("hello")) << echoed;

  RawClient chunked(port_);
  chunked.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
  EXPECT_EQ(RawClient::status_of(chunked.read_for(2s)), 411);
  EXPECT_EQ(bodies_read_, 1);
}

TEST_F(GuardedServerTest, ABodyCutShortByItsDeadlineIsAnsweredAndClosed) {
  RawClient client(port_);
  client.send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\nhello");
  // The route is never run on half a body.
  const std::string answer = client.read_for(3s);
  EXPECT_EQ(RawClient::status_of(answer), 400) << answer;
  EXPECT_TRUE(client.closed_by_server());
  EXPECT_EQ(bodies_read_, 0);
}

// Long deadlines: whatever the machine's speed, none runs out while a test
// looks at the held sockets.
class GuardedServerHeldSocketsTest : public GuardedServerTest {
 protected:
  GuardedServerHeldSocketsTest() {
    limits_.request_read = 60s;
    limits_.idle = 60s;
  }
};

TEST_F(GuardedServerHeldSocketsTest, SocketsHoldingBackTheirRequestsHoldNoWorker) {
  // Four workers; eight sockets stopped in their heads and eight in admitted
  // bodies.
  std::vector<RawClient> held;
  for (int i = 0; i < 8; ++i) {
    held.emplace_back(port_);
    held.back().send("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: 1");
    held.emplace_back(port_);
    held.back().send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nhel");
  }
  for (int i = 0; i < 3; ++i) {
    RawClient working(port_);
    working.send(get("/ping"));
    const std::string answer = working.read_response(30s);
    EXPECT_TRUE(answer.ends_with("pong")) << answer;
  }
  for (auto& client : held) {
    EXPECT_EQ(client.read_for(0ms), "");
    EXPECT_FALSE(client.closed_by_server());
  }
  // Each goes on when its client does.
  held[1].send(std::string(97, 'x'));
  const std::string echoed = held[1].read_response(30s);
  EXPECT_EQ(RawClient::status_of(echoed), 200) << echoed;
  EXPECT_EQ(bodies_read_, 1);
}

}  // namespace
}  // namespace orv::shell
