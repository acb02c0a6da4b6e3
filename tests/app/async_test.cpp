// Asynchronous commands run on the worker pool: beside a synchronous command,
// several at once, answering from a worker thread; synchronous ones answer
// before invoke returns.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/registry.h"
#include "app/thread_pool.h"
#include "support/dispatch_call.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using namespace std::chrono_literals;
using test::call;
using test::ok;

TEST(AsyncCommands, RunBesideASyncCommandAndAnswerFromAWorker) {
  test::DataSandbox sandbox;
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  auto r = app_registry();
  r.add(async("probe_wait", access::anyone, [gate] {
    return std::string(gate.wait_for(20s) == std::future_status::ready ? "gate opened" : "gate never opened");
  }));
  r.add(sync("probe_open", access::anyone, [&open_gate] {
    open_gate.set_value();
    return std::string("opened");
  }));
  Dispatcher dispatcher(Services{}, std::move(r));

  std::promise<std::thread::id> answered_on;
  std::promise<Answer> waited;
  dispatcher.invoke("probe_wait", Body{nlohmann::json::object()}, [&](Answer a) {
    answered_on.set_value(std::this_thread::get_id());
    waited.set_value(std::move(a));
  });
  // The waiting task holds a worker, not this thread: the sync command runs now.
  bool answered_inside = false;
  dispatcher.invoke("probe_open", Body{nlohmann::json::object()}, [&](Answer a) {
    answered_inside = true;
    EXPECT_EQ(a, ok(R"("opened")"));
  });
  EXPECT_TRUE(answered_inside);
  EXPECT_EQ(waited.get_future().get(), ok(R"("gate opened")"));
  EXPECT_NE(answered_on.get_future().get(), std::this_thread::get_id());
}

TEST(AsyncCommands, FourRunAtOnce) {
  test::DataSandbox sandbox;
  std::mutex mutex;
  std::condition_variable all_here;
  int arrived = 0;
  auto r = app_registry();
  r.add(async("probe_meet", access::anyone, [&] {
    std::unique_lock lock(mutex);
    ++arrived;
    all_here.notify_all();
    return std::string(all_here.wait_for(lock, 20s, [&] { return arrived >= 4; }) ? "met" : "alone");
  }));
  Dispatcher dispatcher(Services{}, std::move(r));
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < 4; ++i) {
    answers.push_back(std::async(std::launch::async, [&] { return call(dispatcher, "probe_meet", "{}"); }));
  }
  for (auto& answer : answers) EXPECT_EQ(answer.get(), ok(R"("met")"));
}

TEST(ThreadPool, NeverFewerThanFourAndRunsWhatWasQueuedBeforeStopping) {
  std::atomic<int> ran = 0;
  {
    ThreadPool pool(1);
    EXPECT_EQ(pool.size(), ThreadPool::kMinThreads);
    for (int i = 0; i < 100; ++i) pool.post([&] { ++ran; });
  }
  EXPECT_EQ(ran, 100);
}

}  // namespace
}  // namespace orv::app
