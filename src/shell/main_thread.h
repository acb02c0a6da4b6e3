// The window's own thread. Every GTK and WebKit call happens there; other
// threads hand work to it through this queue.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <type_traits>

namespace orv::shell {

// Marks the calling thread as the window's thread and opens the queue.
void adopt_main_thread();
bool on_main_thread();

// Queues fn to run on the window's thread later (never inline). After
// close_main_queue() nothing runs: fn is destroyed without being called and
// false is answered.
bool post_to_main(std::function<void()> fn);

// Closes the queue when the event loop has ended: queued work is dropped, so
// threads waiting for it are released.
void close_main_queue();

// Turns the main loop until `done` holds or `timeout_ms` has passed; `done` is
// asked at least every 20 ms, so it may also watch things outside the loop.
// For programs that drive the window themselves (tests, benchmarks).
bool spin_main_loop_until(const std::function<bool()>& done, int timeout_ms);

// Runs fn on the window's thread and waits for its value; inline when already
// there. Nothing when the queue has closed before fn could run.
template <class F>
auto run_on_main(F fn) -> std::optional<std::invoke_result_t<F>> {
  using T = std::invoke_result_t<F>;
  if (on_main_thread()) return fn();
  auto task = std::make_shared<std::packaged_task<T()>>(std::move(fn));
  auto result = task->get_future();
  if (!post_to_main([task] { (*task)(); })) return std::nullopt;
  task.reset();  // the queue holds the only copy: dropping it breaks the promise
  try {
    return result.get();
  } catch (const std::future_error&) {
    return std::nullopt;
  }
}

}  // namespace orv::shell
