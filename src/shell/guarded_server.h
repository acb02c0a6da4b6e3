// An HTTP server on loopback for peers that may be hostile. cpp-httplib parses
// the requests and runs the routes; this class owns each connection's reading
// so that
//   - one reader thread waits on every connection at once and reads each
//     request's head, and the body of an admitted one, as it arrives: a slow
//     or silent client holds no worker, only a socket and what it has sent;
//   - a request's head (request line and header lines) is bounded in size and
//     in lines, and answered 431 past either bound;
//   - the head must arrive within one deadline counted from the request's
//     first byte, and the body of an admitted request within that deadline
//     plus the time its stated length takes at a slow but honest rate: a
//     client trickling a line at a time gains nothing;
//   - a request is admitted or refused (Host, token, declared length) once its
//     head is in and before a byte of its body is read; a refused request is
//     answered and its connection closed, its body unread but for at most
//     64 KiB dropped on the way (a body must state its length: an admitted
//     request without one is answered 411);
//   - the workers run only requests that are wholly in, one connection's
//     requests one after another.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/thread_pool.h"

namespace orv::shell {

struct ConnectionLimits {
  std::size_t max_head_bytes = 32 * 1024;
  std::size_t max_head_lines = 100;
  std::chrono::milliseconds request_read{10'000};  // the head, from the first byte
  std::size_t body_bytes_per_second = 1024 * 1024;  // the slowest body an admitted request may send
  std::chrono::milliseconds idle{5'000};           // waiting for a request on an open connection
  std::chrono::milliseconds write_stall{5'000};    // an answer the client stops reading
  std::size_t requests_per_connection = 100;
  std::size_t workers = 64;                        // requests run at once
};

class GuardedServer final : public httplib::Server {
 public:
  // Answers whether a request whose head has been read may go on: Unhandled
  // lets it through to the routes; Handled refuses it with the response it
  // filled (its body is never read). Asked again, for the same head, when the
  // admitted request runs.
  using Admission = std::function<HandlerResponse(const httplib::Request&, httplib::Response&)>;

  GuardedServer(ConnectionLimits limits, Admission admit);
  ~GuardedServer() override;
  GuardedServer(const GuardedServer&) = delete;
  GuardedServer& operator=(const GuardedServer&) = delete;

  // As cpp-httplib's, with a listening queue as long as the system allows:
  // a burst of connections is accepted rather than left to retry for seconds.
  bool bind_to_port(const std::string& host, int port, int socket_flags = 0);
  int bind_to_any_port(const std::string& host, int socket_flags = 0);

  struct Connection;  // one client's socket and what has been read from it

 private:
  enum class Next { Keep, Run, Close };
  using Shared = std::shared_ptr<Connection>;

  bool process_and_close_socket(socket_t sock) override;

  // The reader thread and its steps; each says what becomes of the connection.
  void read_connections();
  Next on_event(Connection& c, std::uint32_t events);
  Next on_readable(Connection& c);
  Next read_head(Connection& c);
  Next screen(Connection& c);
  Next answer_and_close(Connection& c, std::string answer);
  Next flush(Connection& c);
  Next on_deadline(Connection& c);
  Next settle(Connection& c);
  // A worker runs the request that is in, then hands the connection back.
  void run(const Shared& c);
  void hand_to_reader(Shared c);
  void wake_reader();

  ConnectionLimits limits_;
  Admission admit_;
  int epoll_ = -1;
  int wake_ = -1;  // an eventfd: new or handed-back connections are waiting
  std::mutex arrivals_mutex_;  // guards arrivals_, stopping_'s change and wake_
  std::vector<Shared> arrivals_;
  std::atomic<bool> stopping_ = false;
  std::optional<app::ThreadPool> workers_;
  std::thread reader_;
};

}  // namespace orv::shell
