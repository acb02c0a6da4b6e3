#include "shell/guarded_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace orv::shell {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// After a refusal the answer goes out and the write side is shut; a little of
// the unread body is then read and dropped, so that a client still sending
// (most send the whole body before reading) meets the close only after the
// answer has reached it. Bounded in bytes as well as in time: a body is never
// read at the speed its client can send it.
constexpr auto kLingerOnRefusal = 250ms;
constexpr std::size_t kDrainOnRefusal = 64 * 1024;
constexpr auto kStopCheck = 200ms;
constexpr std::size_t kHeadRead = 16 * 1024;

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kLengthRequired =
    "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBodyTooLarge =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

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

// The reader's socket calls never wait: -1 with EAGAIN is "not now".
bool would_block(ssize_t result) { return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR); }

// What the reader learns from a head it hands cpp-httplib before any body
// is read: whether the request is admitted, and what body it promises.
struct Screening {
  bool admitted = false;
  bool chunked = false;
  bool expects_continue = false;
  std::uint64_t body_length = 0;
};

// A part of a body, mapped on its own: it goes back to the system as soon as
// the route has read it, so a large body is never held twice (here and as
// the route's own copy).
class BodyBlock {
 public:
  static constexpr std::size_t kSize = 1024 * 1024;

  BodyBlock() {
    void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data_ = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
  }
  BodyBlock(BodyBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
  BodyBlock& operator=(BodyBlock&&) = delete;
  BodyBlock(const BodyBlock&) = delete;
  ~BodyBlock() {
    if (data_) ::munmap(data_, kSize);
  }

  bool mapped() const { return data_ != nullptr; }
  char* free_space() { return data_ + size_; }
  std::size_t room() const { return kSize - size_; }
  void filled(std::size_t bytes) { size_ += bytes; }
  std::string_view bytes() const { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

struct GuardedServer::Connection {
  enum class Phase {
    Idle,       // waiting for a request's first byte
    Head,       // reading its head
    Body,       // admitted, reading its body
    Running,    // with a worker
    Answering,  // sending the reader's own answer, then draining
    Draining,   // answered and shut for writing: a little unread input is dropped
  };

  explicit Connection(int socket) : fd(socket) {}
  ~Connection() {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void start_draining() {
    ::shutdown(fd, SHUT_WR);
    phase = Phase::Draining;
    deadline = Clock::now() + kLingerOnRefusal;
    dropped = 0;
  }
  // Room for more of the body; null when there is no memory for it.
  BodyBlock* body_room() {
    if (body.empty() || body.back().room() == 0) body.emplace_back();
    return body.back().mapped() ? &body.back() : nullptr;
  }

  // The request is over: what follows in `received` is the next one.
  void forget_request() {
    head.clear();
    body.clear();
    body_length = 0;
    body_received = 0;
    body_cut = false;
    continue_sent = false;
    scanned = 0;
    lines = 0;
  }

  const int fd;
  Phase phase = Phase::Idle;
  Clock::time_point deadline;
  std::uint32_t interest = 0;  // the epoll events asked for; 0 when not watched
  std::size_t served = 0;

  std::string received;  // read and not yet part of a request's head or body
  std::size_t scanned = 0;  // of `received`, the whole lines already counted
  std::size_t lines = 0;
  std::string head;
  std::deque<BodyBlock> body;
  std::uint64_t body_length = 0;
  std::uint64_t body_received = 0;
  bool body_cut = false;  // its time ran out before the whole body came
  bool continue_sent = false;

  std::string output;  // the reader's own answer bytes still to send
  std::size_t dropped = 0;
};

namespace {

// A request the reader holds whole (head, then body) as cpp-httplib reads it:
// reads never touch the socket. Writes go to the socket, or into `capture`
// when the reader only screens the head.
class HeldRequestStream final : public httplib::Stream {
 public:
  HeldRequestStream(GuardedServer::Connection& c, const ConnectionLimits& limits,
                    const std::atomic<socket_t>& listening, std::string* capture)
      : c_(c), limits_(limits), listening_(listening), capture_(capture) {}

  void refuse() { refused_ = true; }
  // A refusal, or a body that did not arrive whole: nothing more is read.
  bool closing() const { return refused_ || read_failed_; }

  bool is_readable() const override { return head_at_ < c_.head.size() || !c_.body.empty(); }
  bool is_writable() const override {
    return capture_ || wait(POLLOUT, Clock::now() + limits_.write_stall);
  }

  ssize_t read(char* ptr, size_t size) override {
    if (head_at_ < c_.head.size()) {
      const size_t n = std::min(size, c_.head.size() - head_at_);
      std::memcpy(ptr, c_.head.data() + head_at_, n);
      head_at_ += n;
      return static_cast<ssize_t>(n);
    }
    if (c_.body.empty()) {
      read_failed_ = true;  // past the end: the body was cut short
      return -1;
    }
    const std::string_view block = c_.body.front().bytes();
    const size_t n = std::min(size, block.size() - body_at_);
    std::memcpy(ptr, block.data() + body_at_, n);
    body_at_ += n;
    if (body_at_ == block.size()) {
      c_.body.pop_front();
      body_at_ = 0;
    }
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (capture_) {
      capture_->append(ptr, size);
      return static_cast<ssize_t>(size);
    }
    // The reader already told the client to go on.
    if (c_.continue_sent && std::string_view(ptr, size) == kContinue) {
      c_.continue_sent = false;
      return static_cast<ssize_t>(size);
    }
    if (!is_writable()) return -1;
    ssize_t sent = 0;
    do {
      sent = ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address_of(c_.fd, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address_of(c_.fd, false, ip, port); }
  socket_t socket() const override { return c_.fd; }

 private:
  // Like wait_until, but gives up as soon as the server stops.
  bool wait(short events, Clock::time_point deadline) const {
    while (listening_ != INVALID_SOCKET) {
      if (wait_until(c_.fd, events, std::min(deadline, Clock::now() + kStopCheck))) return true;
      if (Clock::now() >= deadline) return false;
    }
    return false;
  }

  GuardedServer::Connection& c_;
  const ConnectionLimits& limits_;
  const std::atomic<socket_t>& listening_;
  std::string* capture_;
  size_t head_at_ = 0;
  size_t body_at_ = 0;
  bool refused_ = false;
  bool read_failed_ = false;
};

// Set while the reader screens a head on this thread...
thread_local Screening* screening = nullptr;
// ...and while a worker runs a request on it.
thread_local HeldRequestStream* serving = nullptr;

// Accepted connections go straight to the reader: no worker waits on them.
class HandToReader final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits, Admission admit)
    : limits_(limits), admit_(std::move(admit)) {
  workers_.emplace(limits_.workers, 1);
  new_task_queue = [] { return new HandToReader; };
  set_tcp_nodelay(true);
  // The head is in: admitted or refused before any body is read, whether or
  // not the client waits for "100 Continue".
  auto admitted = [this](const httplib::Request& req, httplib::Response& res) {
    if (admit_(req, res) == HandlerResponse::Unhandled) {
      if (screening) {
        screening->admitted = true;
        screening->chunked = req.has_header("Transfer-Encoding");
        screening->expects_continue = req.get_header_value("Expect") == "100-continue";
        screening->body_length = req.get_header_value<std::uint64_t>("Content-Length");
      }
      return true;
    }
    if (serving) serving->refuse();
    res.set_header("Connection", "close");
    return false;
  };
  // A screened head goes no further than admission: the request runs on a
  // worker once its body is in.
  set_pre_routing_handler([admitted](const httplib::Request& req, httplib::Response& res) {
    return admitted(req, res) && !screening ? HandlerResponse::Unhandled : HandlerResponse::Handled;
  });
  set_expect_100_continue_handler([admitted](const httplib::Request& req, httplib::Response& res) {
    return admitted(req, res) ? 100 : res.status;
  });

  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.ptr = nullptr;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake);
  reader_ = std::thread([this] { read_connections(); });
}

GuardedServer::~GuardedServer() {
  stop();
  {
    std::lock_guard lock(arrivals_mutex_);
    stopping_ = true;
  }
  wake_reader();
  reader_.join();
  // The workers finish what they run (a stopped server's writes give up at
  // once) and hand nothing back.
  workers_.reset();
  ::close(wake_);
  ::close(epoll_);
}

void GuardedServer::wake_reader() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto woke = ::write(wake_, &one, sizeof one);
}

bool GuardedServer::bind_to_port(const std::string& host, int port, int socket_flags) {
  if (!httplib::Server::bind_to_port(host, port, socket_flags)) return false;
  ::listen(svr_sock_, SOMAXCONN);
  return true;
}

int GuardedServer::bind_to_any_port(const std::string& host, int socket_flags) {
  const int port = httplib::Server::bind_to_any_port(host, socket_flags);
  if (port > 0) ::listen(svr_sock_, SOMAXCONN);
  return port;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  hand_to_reader(std::make_shared<Connection>(sock));
  return true;
}

void GuardedServer::hand_to_reader(Shared c) {
  std::lock_guard lock(arrivals_mutex_);
  if (stopping_) return;  // closed as it goes
  arrivals_.push_back(std::move(c));
  wake_reader();
}

void GuardedServer::read_connections() {
  std::unordered_map<Connection*, Shared> watched;
  // Applies a step's outcome: watch the connection for what it waits on, or
  // let it go to a worker or be closed.
  auto apply = [&](const Shared& c, Next next) {
    std::uint32_t wanted = 0;
    if (next == Next::Keep) {
      wanted = c->phase == Connection::Phase::Answering ? EPOLLOUT
                                                        : EPOLLIN | (c->output.empty() ? 0u : std::uint32_t{EPOLLOUT});
    }
    if (wanted != c->interest) {
      epoll_event e{};
      e.events = wanted;
      e.data.ptr = c.get();
      ::epoll_ctl(epoll_, wanted == 0 ? EPOLL_CTL_DEL : c->interest == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c->fd, &e);
      c->interest = wanted;
    }
    if (next == Next::Keep) return;
    watched.erase(c.get());
    if (next == Next::Run) {
      c->phase = Connection::Phase::Running;
      workers_->post([this, c] { run(c); });
    }
  };

  std::array<epoll_event, 64> events;
  while (!stopping_) {
    std::vector<Shared> arrived;
    {
      std::lock_guard lock(arrivals_mutex_);
      arrived.swap(arrivals_);
    }
    for (auto& c : arrived) {
      watched.emplace(c.get(), c);
      apply(c, settle(*c));
    }

    auto soonest = Clock::now() + kStopCheck;
    for (const auto& [raw, c] : watched) soonest = std::min(soonest, c->deadline);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
    const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                   static_cast<int>(std::max<long long>(wait, 0)));
    for (int i = 0; i < ready; ++i) {
      if (events[i].data.ptr == nullptr) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
        continue;
      }
      const auto found = watched.find(static_cast<Connection*>(events[i].data.ptr));
      if (found == watched.end()) continue;
      const Shared c = found->second;
      apply(c, on_event(*c, events[i].events));
    }
    const auto now = Clock::now();
    std::vector<Shared> late;
    for (const auto& [raw, c] : watched) {
      if (c->deadline <= now) late.push_back(c);
    }
    for (const auto& c : late) apply(c, on_deadline(*c));
  }
  for (const auto& [raw, c] : watched) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
}

// A connection that has just arrived or come back from a worker.
GuardedServer::Next GuardedServer::settle(Connection& c) {
  if (c.phase == Connection::Phase::Draining) return Next::Keep;
  c.phase = Connection::Phase::Idle;
  c.deadline = Clock::now() + limits_.idle;
  if (c.received.empty()) return Next::Keep;
  // The next request's first bytes came with the last one.
  c.phase = Connection::Phase::Head;
  c.deadline = Clock::now() + limits_.request_read;
  return read_head(c);
}

GuardedServer::Next GuardedServer::on_event(Connection& c, std::uint32_t events) {
  if (!c.output.empty() && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
    if (flush(c) == Next::Close) return Next::Close;
  }
  if (c.phase == Connection::Phase::Answering) return Next::Keep;
  if (events & (EPOLLIN | EPOLLERR | EPOLLHUP)) return on_readable(c);
  return Next::Keep;
}

GuardedServer::Next GuardedServer::on_readable(Connection& c) {
  using Phase = Connection::Phase;
  if (c.phase == Phase::Draining) {
    char dropped[4096];
    const ssize_t got = ::recv(c.fd, dropped, std::min(sizeof dropped, kDrainOnRefusal - c.dropped), MSG_DONTWAIT);
    if (would_block(got)) return Next::Keep;
    if (got <= 0) return Next::Close;
    c.dropped += static_cast<std::size_t>(got);
    return c.dropped < kDrainOnRefusal ? Next::Keep : Next::Close;
  }
  if (c.phase == Phase::Body) {
    BodyBlock* block = c.body_room();
    if (!block) return Next::Close;
    const auto wanted = std::min<std::uint64_t>(block->room(), c.body_length - c.body_received);
    const ssize_t got = ::recv(c.fd, block->free_space(), static_cast<std::size_t>(wanted), MSG_DONTWAIT);
    if (would_block(got)) return Next::Keep;
    if (got <= 0) return Next::Close;
    block->filled(static_cast<std::size_t>(got));
    c.body_received += static_cast<std::uint64_t>(got);
    return c.body_received == c.body_length ? Next::Run : Next::Keep;
  }
  // Idle or Head: never more than one byte past the head's bound is held.
  const std::size_t room = limits_.max_head_bytes + 1 - std::min(c.received.size(), limits_.max_head_bytes + 1);
  if (room == 0) return read_head(c);
  const std::size_t old_size = c.received.size();
  c.received.resize(old_size + std::min(room, kHeadRead));
  const ssize_t got = ::recv(c.fd, c.received.data() + old_size, c.received.size() - old_size, MSG_DONTWAIT);
  c.received.resize(old_size + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  if (would_block(got)) return Next::Keep;
  if (got <= 0) return Next::Close;
  if (c.phase == Phase::Idle) {
    c.phase = Phase::Head;
    c.deadline = Clock::now() + limits_.request_read;
  }
  return read_head(c);
}

// Counts the new whole lines of the head; once the blank line that ends it is
// in, screens it.
GuardedServer::Next GuardedServer::read_head(Connection& c) {
  for (;;) {
    const std::size_t end = c.received.find('\n', c.scanned);
    if (end == std::string::npos) break;
    const std::string_view line = std::string_view(c.received).substr(c.scanned, end + 1 - c.scanned);
    c.scanned = end + 1;
    ++c.lines;
    // The request line and the blank line that ends the head are lines too.
    if (c.scanned > limits_.max_head_bytes || c.lines > limits_.max_head_lines + 2) break;
    if (c.lines > 1 && line == "\r\n") {
      c.head = c.received.substr(0, c.scanned);
      c.received.erase(0, c.scanned);
      return screen(c);
    }
  }
  if (c.scanned > limits_.max_head_bytes || c.lines > limits_.max_head_lines + 2 ||
      c.received.size() > limits_.max_head_bytes) {
    return answer_and_close(c, std::string(kHeadTooLarge));
  }
  return Next::Keep;
}

// Hands the head alone to cpp-httplib, which parses it and asks for
// admission. A refusal (or cpp-httplib's own answer to a malformed head) is
// sent from here; an admitted request goes to a worker once its body is in.
GuardedServer::Next GuardedServer::screen(Connection& c) {
  Screening screened;
  std::string answer;
  {
    HeldRequestStream stream(c, limits_, svr_sock_, &answer);
    screening = &screened;
    bool client_closes = false;
    process_request(stream, true, client_closes, nullptr);
    screening = nullptr;
  }
  if (!screened.admitted) return answer_and_close(c, std::move(answer));
  if (screened.chunked) return answer_and_close(c, std::string(kLengthRequired));
  if (screened.body_length > payload_max_length_) return answer_and_close(c, std::string(kBodyTooLarge));

  c.body_length = screened.body_length;
  const std::size_t arrived = static_cast<std::size_t>(std::min<std::uint64_t>(c.received.size(), c.body_length));
  if (arrived > 0) {
    BodyBlock* block = c.body_room();  // the head's bound keeps this within one block
    if (!block) return Next::Close;
    std::memcpy(block->free_space(), c.received.data(), arrived);
    block->filled(arrived);
    c.received.erase(0, arrived);
    c.body_received = arrived;
  }
  if (c.body_received == c.body_length) return Next::Run;

  c.phase = Connection::Phase::Body;
  const auto body_time = std::chrono::milliseconds(c.body_length * 1000 / limits_.body_bytes_per_second);
  c.deadline = Clock::now() + limits_.request_read + body_time;
  if (screened.expects_continue) {
    c.output = kContinue;
    c.continue_sent = true;
    return flush(c);
  }
  return Next::Keep;
}

GuardedServer::Next GuardedServer::answer_and_close(Connection& c, std::string answer) {
  c.output = std::move(answer);
  c.phase = Connection::Phase::Answering;
  c.deadline = Clock::now() + limits_.write_stall;
  return flush(c);
}

// Sends what of the reader's own answer the socket takes now.
GuardedServer::Next GuardedServer::flush(Connection& c) {
  while (!c.output.empty()) {
    const ssize_t sent = ::send(c.fd, c.output.data(), c.output.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (would_block(sent)) return Next::Keep;
    if (sent <= 0) return Next::Close;
    c.output.erase(0, static_cast<std::size_t>(sent));
  }
  if (c.phase == Connection::Phase::Answering) c.start_draining();
  return Next::Keep;
}

GuardedServer::Next GuardedServer::on_deadline(Connection& c) {
  // A body out of time still goes to its route, which finds it cut short and
  // answers so.
  if (c.phase == Connection::Phase::Body) {
    c.body_cut = true;
    return Next::Run;
  }
  return Next::Close;
}

void GuardedServer::run(const Shared& c) {
  HeldRequestStream stream(*c, limits_, svr_sock_, nullptr);
  serving = &stream;
  bool client_closes = false;
  const bool last = ++c->served >= limits_.requests_per_connection;
  const bool ok = process_request(stream, last, client_closes, nullptr);
  serving = nullptr;
  const bool cut = c->body_cut;
  c->forget_request();  // a body the route left unread is skipped: its length was known
  if (stream.closing() || cut) {
    c->start_draining();
    hand_to_reader(c);
    return;
  }
  if (!ok || client_closes || last || svr_sock_ == INVALID_SOCKET) return;  // closed as it goes
  c->phase = Connection::Phase::Idle;
  hand_to_reader(c);
}

}  // namespace orv::shell
