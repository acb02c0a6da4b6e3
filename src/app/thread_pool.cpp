/*
 * Runs posted tasks on a fixed set of threads that pull from one mutex-guarded queue; the
 * destructor sets stopping_ and wakes every worker, and a worker exits only once the queue is
 * empty.
 */
#include "app/thread_pool.h"

#include <algorithm>

namespace orv::app {

ThreadPool::ThreadPool(std::size_t threads, std::size_t at_least) {
  // ThreadPool(2) gets four threads; ThreadPool(0, 1) gets one.
  threads = std::max({threads, at_least, std::size_t{1}});
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void ThreadPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void ThreadPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, and nothing left to run
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run outside the lock, so other threads keep posting and taking tasks meanwhile.
    task();
  }
}

}  // namespace orv::app
