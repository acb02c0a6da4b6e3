// A fixed set of worker threads. The asynchronous commands' pool: tasks may
// block for a long time (a file dialog, an HTTP answer), so it never has fewer
// than four threads. With one thread (at_least 1) it is a command thread:
// tasks run one at a time, in the order posted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::app {

class ThreadPool {
 public:
  static constexpr std::size_t kMinThreads = 4;

  // At least `at_least` threads, whatever is asked.
  explicit ThreadPool(std::size_t threads, std::size_t at_least = kMinThreads);
  // Runs every task already posted, then joins the threads.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> task);
  std::size_t size() const { return threads_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orv::app
