// A normal command's answer time in the loopback mode of the real program
// (orvelline --serve beside this benchmark) while sockets hold back their
// requests: first with none, then 200 sockets sending a head one byte every
// 3 s without a token, then 200 sockets that promise a 30 MiB body with the
// token and send it one byte every 3 s. A socket the server closes is opened
// again at once, so each attack is sustained. Prints the p99 and the slowest
// answer to a sequence of greet calls (each on its own connection, as a page
// opens them) beside the limit of one second.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "serve_child.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSockets = 200;
constexpr auto kByteEvery = 3s;
constexpr auto kMeasured = 15s;  // past the head's 10 s, so the server's cut-offs and the reopening count too
constexpr double kLimitMs = 1000;

int open_socket(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sockets that send `at_once`, then `trickled` one byte every kByteEvery,
// each reopened from the start when the server closes it, until stopped.
class Attack {
 public:
  Attack(int port, std::string at_once, std::string trickled)
      : port_(port), request_(at_once + trickled), at_once_(at_once.size()) {
    sockets_.resize(kSockets);
    for (auto& s : sockets_) s.fd = open_socket(port_);
    thread_ = std::thread([this] { run(); });
  }
  ~Attack() {
    stop_ = true;
    thread_.join();
    for (auto& s : sockets_) {
      if (s.fd >= 0) ::close(s.fd);
    }
  }
  int reopened() const { return reopened_; }

 private:
  struct Held {
    int fd = -1;
    size_t sent = 0;
    Clock::time_point next = Clock::now();
  };

  void run() {
    while (!stop_) {
      const auto now = Clock::now();
      for (auto& s : sockets_) {
        if (s.fd < 0 || closed_by_server(s.fd)) {
          if (s.fd >= 0) ::close(s.fd);
          s = Held{open_socket(port_), 0, now};
          ++reopened_;
        }
        if (s.fd < 0 || now < s.next || s.sent >= request_.size()) continue;
        const size_t length = s.sent == 0 ? std::max<size_t>(at_once_, 1) : 1;
        const ssize_t sent = ::send(s.fd, request_.data() + s.sent, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) s.sent += static_cast<size_t>(sent);
        s.next = now + kByteEvery;
      }
      std::this_thread::sleep_for(50ms);
    }
  }

  static bool closed_by_server(int fd) {
    char dropped[512];
    const ssize_t got = ::recv(fd, dropped, sizeof dropped, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  }

  int port_;
  std::string request_;
  size_t at_once_;
  std::vector<Held> sockets_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> reopened_ = 0;
  std::thread thread_;
};

struct Figures {
  double p99_ms = 0;
  double max_ms = 0;
  int calls = 0;
  int failed = 0;
};

// Greets one after another for kMeasured (or for `span`).
Figures measure_greets(const orv::bench::ServeChild& server, Clock::duration span) {
  std::vector<double> times;
  Figures figures;
  const auto until = Clock::now() + span;
  while (Clock::now() < until) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0);
    const auto started = Clock::now();
    const bool answered = server.command(client, "greet", R"({"name":"Ana"})");
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    if (!answered) ++figures.failed;
    std::this_thread::sleep_for(20ms);
  }
  std::sort(times.begin(), times.end());
  figures.calls = static_cast<int>(times.size());
  figures.p99_ms = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  figures.max_ms = times.back();
  return figures;
}

void print(const char* what, const Figures& f, int reopened) {
  std::printf("  %-52s p99 %8.1f ms  slowest %8.1f ms  (limit %.0f ms; %d calls, %d failed, %d sockets reopened)\n",
              what, f.p99_ms, f.max_ms, kLimitMs, f.calls, f.failed, reopened);
}

}  // namespace

int main() {
  orv::bench::ServeChild server("loopback_attacks");
  if (!server.ready()) return 1;
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";

  std::printf("a greet's answer time in the loopback mode while %d sockets hold back their requests:\n", kSockets);
  print("no attack", measure_greets(server, 3s), 0);
  {
    Attack attack(server.port(), "", "POST /ipc/greet HTTP/1.1\r\n" + host + "X-Slow: " + std::string(4096, 'a'));
    const Figures f = measure_greets(server, kMeasured);
    print("heads trickled, no token", f, attack.reopened());
  }
  {
    Attack attack(server.port(),
                  "POST /ipc/greet HTTP/1.1\r\n" + host + "X-Orvelline-Token: " + server.token() +
                      "\r\nContent-Length: 31457280\r\n\r\n",
                  std::string(4096, ' '));
    const Figures f = measure_greets(server, kMeasured);
    print("promised 30 MiB bodies held back (with the token)", f, attack.reopened());
  }
  return 0;
}
