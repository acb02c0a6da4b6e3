#include "shell/main_thread.h"

#include <glib.h>

#include <deque>
#include <mutex>
#include <thread>

namespace orv::shell {
namespace {

struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  std::thread::id owner;
  bool open = false;
  bool scheduled = false;
};

MainQueue& queue() {
  static MainQueue q;
  return q;
}

gboolean drain(gpointer) {
  auto& q = queue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.tasks);
    q.scheduled = false;
  }
  for (auto& task : batch) task();
  return G_SOURCE_REMOVE;
}

}  // namespace

void adopt_main_thread() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  q.owner = std::this_thread::get_id();
  q.open = true;
}

bool on_main_thread() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  return q.open && q.owner == std::this_thread::get_id();
}

bool post_to_main(std::function<void()> fn) {
  auto& q = queue();
  {
    std::lock_guard lock(q.mutex);
    if (q.open) {
      q.tasks.push_back(std::move(fn));
      if (!q.scheduled) {
        q.scheduled = true;
        g_idle_add_full(G_PRIORITY_DEFAULT, drain, nullptr, nullptr);
      }
      return true;
    }
  }
  fn = nullptr;  // dropped outside the lock: its destructor may post again
  return false;
}

void close_main_queue() {
  auto& q = queue();
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(q.mutex);
    q.open = false;
    dropped.swap(q.tasks);
  }
}

}  // namespace orv::shell
