// An HTTPS server on 127.0.0.1 standing in for the three AI services, and the
// settings that point the connectors (and their keys) at it. It records
// every request and answers with the reply the test set. Header-only: a test
// program that includes it links Debian's cpp-httplib (tests/extra.cmake).
#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/loopback_peer.h"
#include "support/stored_settings.h"
#include "support/temp_dir.h"

namespace orv::test {

class AiStandIn {
 public:
  static constexpr const char* kGroqKey = "gsk_test-Key.123";
  static constexpr const char* kHfToken = "hf_testToken456";
  static constexpr const char* kStabilityKey = "sk-stability-789";

  struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    bool break_off = false;  // announce more bytes than are sent, then close
  };

  struct Received {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    std::vector<httplib::MultipartFormData> parts;  // in the order sent

    std::string header(const char* name) const {
      auto found = headers.find(name);
      return found == headers.end() ? std::string("<absent>") : found->second;
    }
  };

  // Starts serving and stores the base URLs, the test CA and the three keys.
  AiStandIn() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& read) { serve(req, res, read); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    for (const char* service : {"groq", "hf", "stability"}) {
      store_setting(std::string("test.api_base_url.") + service, url(""));
    }
    store_setting("test.ca_file", cert_.cert.string());
    store_setting("groq.key", kGroqKey);
    store_setting("hf.token", kHfToken);
    store_setting("stability.key", kStabilityKey);
  }
  ~AiStandIn() {
    server_.stop();
    thread_.join();
  }
  AiStandIn(const AiStandIn&) = delete;
  AiStandIn& operator=(const AiStandIn&) = delete;

  void answer_with(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }
  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
    Received got{req.method, req.path, req.headers, {}, {}};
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
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(got));
    res.status = reply_.status;
    if (!reply_.break_off) {
      res.set_content(reply_.body, reply_.content_type.c_str());
      return;
    }
    const std::string partial = reply_.body;
    res.set_content_provider(partial.size() + 100, reply_.content_type.c_str(),
                             [partial](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0) sink.write(partial.data(), partial.size());
                               return offset == 0;
                             });
  }

  TempDir dir_;
  TestCertificate cert_ = make_test_certificate(dir_.path());
  httplib::SSLServer server_{cert_.cert.string().c_str(), cert_.key.string().c_str()};
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  Reply reply_;
  std::vector<Received> received_;
};

}  // namespace orv::test
