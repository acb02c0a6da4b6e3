/*
 * Keeps one process-wide queue of closures for the adopted thread and runs them from GLib's
 * default main context. adopt_main_thread records the owner and opens the queue. post_to_main
 * appends, and adds an idle source only when none is pending. drain swaps the batch out under the
 * mutex and runs it unlocked, so tasks may post again. close_main_queue drops what is left,
 * outside the lock.
 */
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
    // Cleared under the same lock as the swap, so a task posted while this batch runs schedules a
    // fresh drain.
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

bool spin_main_loop_until(const std::function<bool()>& done, int timeout_ms) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      static_cast<guint>(timeout_ms),
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  // A 20 ms source that does nothing keeps waking the blocking iteration below, so done is asked
  // again.
  const guint tick = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool finished = done();
  while (!finished && !timed_out) {
    g_main_context_iteration(nullptr, TRUE);
    finished = done();
  }
  g_source_remove(tick);
  if (!timed_out) g_source_remove(timer);
  return finished;
}

}  // namespace orv::shell
