// An HTTPS server on 127.0.0.1 standing in for the AI services (Debian's
// cpp-httplib, built with OpenSSL: only test programs that link it include
// this). It records every request and answers with the reply a test set.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/loopback_peer.h"

namespace orv::test {

// One reply, given to every later request until answer_with replaces it.
struct AiReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  bool break_off = false;  // announce more bytes than are sent, then close
};

struct AiRequest {
  std::string method;
  std::string path;
  httplib::Headers headers;
  std::string body;
  std::vector<httplib::MultipartFormData> parts;  // in the order sent

  // A missing header reads as "<absent>", so it fails a comparison visibly rather than matching an
  // empty expectation.
  std::string header(const char* name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string("<absent>") : found->second;
  }
};

class AiStandIn {
 public:
  // Serves from construction to destruction, with a certificate made in `folder`.
  explicit AiStandIn(const std::filesystem::path& folder)
      : cert_(make_test_certificate(folder)), server_(cert_.cert.string().c_str(), cert_.key.string().c_str()) {
    // One POST route for every path, so requests are recorded as sent rather than routed; serve
    // reads the body itself through the reader.
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& read) { serve(req, res, read); });
    // Binds to a port the system picks; a non-positive result means failure, which listening()
    // reports.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The loop after this waits until the server reports running, so the first request is not
    // refused; it is skipped when binding failed.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }
  // stop must come before join, or the listening thread never returns.
  ~AiStandIn() {
    server_.stop();
    thread_.join();
  }
  AiStandIn(const AiStandIn&) = delete;
  AiStandIn& operator=(const AiStandIn&) = delete;

  bool listening() const { return port_ > 0; }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  const TestCertificate& certificate() const { return cert_; }

  // The mutex is needed because serve runs on server threads while the test calls these.
  void answer_with(AiReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }

  std::vector<AiRequest> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
    AiRequest got{req.method, req.path, req.headers, {}, {}};
    // For a form, the first callback opens a new part and the second appends data to the latest
    // part.
    if (req.is_multipart_form_data()) {
      read(
          [&](const httplib::MultipartFormData& part) {
            got.parts.push_back(part);
            return true;
          },
          [&](const char* data, size_t size) {
            got.parts.back().content.append(data, size);
            return true;
          });
    } else {
      read([&](const char* data, size_t size) {
        got.body.append(data, size);
        return true;
      });
    }
    // The lock is taken only after the body is read, so the reply used is the one current when the
    // response is built.
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(got));
    res.status = reply_.status;
    if (!reply_.break_off) {
      res.set_content(reply_.body, reply_.content_type.c_str());
      return;
    }
    const std::string partial = reply_.body;
    // Announces 100 more bytes than the body, writes the body once at offset 0, then returns
    // false, so the stream ends short of its stated length.
    res.set_content_provider(partial.size() + 100, reply_.content_type.c_str(),
                             [partial](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0) sink.write(partial.data(), partial.size());
                               return offset == 0;
                             });
  }

  // cert_ is declared before server_ because the server's constructor reads the certificate and
  // key file paths.
  TestCertificate cert_;
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  AiReply reply_;
  std::vector<AiRequest> received_;
};

}  // namespace orv::test
