// An Opener that opens nothing and remembers what it was asked to open.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/opener.h"

namespace orv::test {

// Each open call appends its argument to its own list under one mutex and answers success, so
// calls from several threads are all kept in arrival order.
class RecordingOpener final : public app::Opener {
 public:
  Result<void, std::string> open_url(const std::string& url) override {
    std::lock_guard lock(mutex_);
    urls_.push_back(url);
    return {};
  }
  Result<void, std::string> reveal_item(const std::filesystem::path& path) override {
    std::lock_guard lock(mutex_);
    revealed_.push_back(path);
    return {};
  }
  Result<void, std::string> open_path(const std::filesystem::path& path) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(path);
    return {};
  }

  // Accessors hand back copies taken under the lock, so a test can read while other threads still
  // record; the mutable mutex lets these const members lock.
  std::vector<std::string> urls() const { std::lock_guard lock(mutex_); return urls_; }
  std::vector<std::filesystem::path> revealed() const { std::lock_guard lock(mutex_); return revealed_; }
  std::vector<std::filesystem::path> opened() const { std::lock_guard lock(mutex_); return opened_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
  std::vector<std::filesystem::path> revealed_;
  std::vector<std::filesystem::path> opened_;
};

}  // namespace orv::test
