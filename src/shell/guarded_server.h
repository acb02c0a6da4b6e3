// An HTTP server on loopback for peers that may be hostile. cpp-httplib parses
// the requests; this class owns each connection's reading so that
//   - a request's head (request line and header lines) is bounded in size and
//     in lines, and answered 431 past either bound;
//   - the head must arrive within one deadline counted from the request's
//     first byte, and the body of an admitted request within that deadline
//     plus the time its stated length takes at a slow but honest rate: a
//     client trickling a line at a time gains nothing;
//   - a request is admitted or refused (Host, token, declared length) once its
//     head is in and before a byte of its body is read; a refused request's
//     connection closes after the answer, its body unread;
//   - enough workers serve the connections that a few idle or slow ones leave
//     the others answered.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace orv::shell {

struct ConnectionLimits {
  std::size_t max_head_bytes = 32 * 1024;
  std::size_t max_head_lines = 100;
  std::chrono::milliseconds request_read{10'000};  // the head, from the first byte
  std::size_t body_bytes_per_second = 1024 * 1024;  // the slowest body an admitted request may send
  std::chrono::milliseconds idle{5'000};           // waiting for a request on an open connection
  std::chrono::milliseconds write_stall{5'000};    // an answer the client stops reading
  std::size_t requests_per_connection = 100;
  std::size_t workers = 64;
};

class GuardedServer final : public httplib::Server {
 public:
  // Answers whether a request whose head has been read may go on: Unhandled
  // lets it through to the routes; Handled refuses it with the response it
  // filled (its body is never read).
  using Admission = std::function<HandlerResponse(const httplib::Request&, httplib::Response&)>;

  GuardedServer(ConnectionLimits limits, Admission admit);

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  Admission admit_;
};

}  // namespace orv::shell
