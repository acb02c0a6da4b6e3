#include "shell/guarded_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace orv::shell {
namespace {

using Clock = std::chrono::steady_clock;
using httplib::Server;

// After a refusal the answer goes out and the write side is shut; a little of
// the unread body is then read and dropped, so that a client still sending
// (most send the whole body before reading) meets the close only after the
// answer has reached it. Bounded in bytes as well as in time: a body is never
// read at the speed its client can send it.
constexpr auto kLingerOnRefusal = std::chrono::milliseconds(250);
constexpr std::size_t kDrainOnRefusal = 64 * 1024;
constexpr auto kStopCheck = std::chrono::milliseconds(200);

// Waits until the socket is ready for `events` or the deadline passes.
bool wait_until(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready > 0) return true;  // an error or hang-up shows in the read or write that follows
    if (ready < 0 && errno != EINTR) return false;
  }
}

void address_of(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? getpeername(fd, raw, &length) : getsockname(fd, raw, &length)) != 0) return;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(raw, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host;
  port = std::atoi(service);
}

// One connection's socket as cpp-httplib reads and writes it, with the
// request's deadline and head bounds applied to every read.
class GuardedStream final : public httplib::Stream {
 public:
  // `listening` is the server's socket, invalid once it stops.
  GuardedStream(int fd, const ConnectionLimits& limits, const std::atomic<socket_t>& listening)
      : fd_(fd), limits_(limits), listening_(listening) {}

  // Waits (up to the idle limit) for the next request's first byte; false
  // when none comes.
  bool wait_for_request() { return begin_ < end_ || wait(POLLIN, Clock::now() + limits_.idle); }

  void start_request() {
    deadline_ = Clock::now() + limits_.request_read;
    read_failed_ = false;
    in_head_ = true;
    head_bytes_ = 0;
    head_lines_ = 0;
    head_too_large_ = false;
    close_after_ = false;
  }
  // The head has been read and the request admitted: its body, of the
  // stated length, has the request's deadline plus its time at the slowest
  // rate allowed.
  void end_head(std::uint64_t body_length) {
    if (!in_head_) return;
    in_head_ = false;
    const auto body_time = std::chrono::milliseconds(body_length * 1000 / limits_.body_bytes_per_second);
    deadline_ = Clock::now() + limits_.request_read + body_time;
  }
  void end_head() { in_head_ = false; }
  void close_after_answer() { close_after_ = true; }
  // After a refusal, a request that never reached admission, or one whose
  // head or body did not arrive whole, nothing more is read: what follows
  // could be the rest of that request.
  bool closing() const { return close_after_ || in_head_ || read_failed_; }
  bool head_too_large() const { return head_too_large_; }

  void answer_head_too_large() {
    static constexpr std::string_view kAnswer =
        "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send_all(kAnswer.data(), kAnswer.size());
  }

  // Closes the socket; after a refusal, a little of the unread body is
  // dropped first.
  void close(bool linger) {
    if (linger) {
      ::shutdown(fd_, SHUT_WR);
      const auto until = Clock::now() + kLingerOnRefusal;
      std::size_t dropped = 0;
      ssize_t got = 0;
      while (dropped < kDrainOnRefusal && wait_until(fd_, POLLIN, until) &&
             (got = ::recv(fd_, buffer_, std::min(sizeof buffer_, kDrainOnRefusal - dropped), 0)) > 0) {
        dropped += static_cast<std::size_t>(got);
      }
    }
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
  }

  bool is_readable() const override { return begin_ < end_ || wait(POLLIN, deadline_); }
  bool is_writable() const override { return wait(POLLOUT, Clock::now() + limits_.write_stall); }

  ssize_t read(char* ptr, size_t size) override {
    if (head_too_large_) return -1;
    if (begin_ == end_) {
      if (!wait(POLLIN, deadline_)) return failed(-1);
      if (!in_head_ && size >= sizeof buffer_) {
        const ssize_t got = receive(ptr, size);
        return got > 0 ? got : failed(got);
      }
      const ssize_t got = receive(buffer_, sizeof buffer_);
      if (got <= 0) return failed(got);
      begin_ = 0;
      end_ = static_cast<size_t>(got);
    }
    const size_t n = std::min(size, end_ - begin_);
    if (in_head_) {
      head_bytes_ += n;
      head_lines_ += static_cast<size_t>(std::count(buffer_ + begin_, buffer_ + begin_ + n, '\n'));
      // The request line and the blank line that ends the head are lines too.
      if (head_bytes_ > limits_.max_head_bytes || head_lines_ > limits_.max_head_lines + 2) {
        head_too_large_ = true;  // answered 431 by the connection; nothing else is written
        return -1;
      }
    }
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (head_too_large_) return static_cast<ssize_t>(size);
    if (!is_writable()) return -1;
    ssize_t sent = 0;
    do {
      sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  ssize_t failed(ssize_t result) {
    read_failed_ = true;
    return result;
  }

  ssize_t receive(char* into, size_t size) {
    ssize_t got = 0;
    do {
      got = ::recv(fd_, into, size, 0);
    } while (got < 0 && errno == EINTR);
    return got;
  }

  // Like wait_until, but gives up as soon as the server stops.
  bool wait(short events, Clock::time_point deadline) const {
    while (listening_ != INVALID_SOCKET) {
      if (wait_until(fd_, events, std::min(deadline, Clock::now() + kStopCheck))) return true;
      if (Clock::now() >= deadline) return false;
    }
    return false;
  }

  void send_all(const char* data, size_t size) {
    while (size > 0 && wait(POLLOUT, Clock::now() + limits_.write_stall)) {
      const ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
  }

  int fd_;
  const ConnectionLimits& limits_;
  const std::atomic<socket_t>& listening_;
  Clock::time_point deadline_ = Clock::now();
  bool in_head_ = true;
  size_t head_bytes_ = 0;
  size_t head_lines_ = 0;
  bool head_too_large_ = false;
  bool read_failed_ = false;
  bool close_after_ = false;
  char buffer_[16 * 1024];
  size_t begin_ = 0;
  size_t end_ = 0;
};

// The stream of the connection this thread serves (handlers run on it).
thread_local GuardedStream* serving = nullptr;

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits, Admission admit)
    : limits_(limits), admit_(std::move(admit)) {
  new_task_queue = [workers = limits_.workers] { return new httplib::ThreadPool(workers); };
  set_tcp_nodelay(true);
  // The head is in: admitted or refused before any body is read, whether or
  // not the client waits for "100 Continue".
  auto admit_request = [this](const httplib::Request& req, httplib::Response& res) {
    if (admit_(req, res) == HandlerResponse::Unhandled) {
      if (serving) serving->end_head(req.get_header_value<std::uint64_t>("Content-Length"));
      return HandlerResponse::Unhandled;
    }
    if (serving) {
      serving->end_head();
      serving->close_after_answer();
    }
    res.set_header("Connection", "close");
    return HandlerResponse::Handled;
  };
  set_pre_routing_handler(admit_request);
  set_expect_100_continue_handler([admit_request](const httplib::Request& req, httplib::Response& res) {
    return admit_request(req, res) == HandlerResponse::Handled ? res.status : 100;
  });
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  GuardedStream stream(sock, limits_, svr_sock_);
  serving = &stream;
  bool ok = true;
  for (size_t served = 0; served < limits_.requests_per_connection; ++served) {
    if (!stream.wait_for_request()) break;
    stream.start_request();
    bool client_closes = false;
    const bool last = served + 1 == limits_.requests_per_connection;
    ok = process_request(stream, last, client_closes, nullptr);
    if (stream.head_too_large()) {
      stream.answer_head_too_large();
      break;
    }
    if (!ok || client_closes || stream.closing()) break;
  }
  serving = nullptr;
  stream.close(stream.closing());
  return ok;
}

}  // namespace orv::shell
