// A bare TCP client on 127.0.0.1 for tests that speak to a server as a
// hostile or clumsy peer would: it sends exactly what it is given and reads
// what comes back.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

namespace orv::test {

class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(RawClient&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }

  // False once the server has closed (or reset) the connection.
  bool send(std::string_view data) {
    while (!data.empty()) {
      const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  // What arrives until the server closes or `wait` has passed, or (when
  // `one_response`) until one whole response with its Content-Length is in.
  std::string read_for(std::chrono::milliseconds wait, bool one_response = false) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!(one_response && whole_response(got))) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  std::string read_response(std::chrono::milliseconds wait) { return read_for(wait, true); }
  bool closed_by_server() const { return closed_; }

  // The status code of an HTTP response's first line; 0 when there is none.
  static int status_of(const std::string& response) {
    if (!response.starts_with("HTTP/1.1 ") || response.size() < 12) return 0;
    return std::stoi(response.substr(9, 3));
  }

 private:
  static bool whole_response(const std::string& got) {
    const auto head_end = got.find("\r\n\r\n");
    if (head_end == std::string::npos) return false;
    const auto length = got.find("Content-Length: ");
    const size_t body = length < head_end ? std::stoul(got.substr(length + 16)) : 0;
    return got.size() >= head_end + 4 + body;
  }

  int fd_ = -1;
  bool closed_ = false;
};

}  // namespace orv::test
