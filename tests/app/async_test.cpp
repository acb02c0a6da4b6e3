// Asynchronous commands run on the worker pool: beside a synchronous command,
// several at once, answering from a worker thread; synchronous ones answer
// before invoke returns, or in order on the command thread when submitted.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
using test::err;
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

// What a transport submits: synchronous commands one at a time, in the order
// submitted, on one thread that is not the caller's; asynchronous ones beside
// them; a page-load sign-out after the calls submitted before it.
TEST(SubmittedCommands, SyncOnesRunInOrderOnTheCommandThreadAndAsyncOnesBeside) {
  test::DataSandbox sandbox;
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  std::mutex mutex;
  std::vector<std::int64_t> ran;
  std::set<std::thread::id> sync_threads;
  auto r = app_registry();
  r.add(sync("probe_block", access::anyone, [&, gate] {
    {
      std::lock_guard lock(mutex);
      sync_threads.insert(std::this_thread::get_id());
    }
    return gate.wait_for(20s) == std::future_status::ready;
  }));
  r.add(sync("probe_record", access::anyone, [&](std::int64_t n) {
    std::lock_guard lock(mutex);
    sync_threads.insert(std::this_thread::get_id());
    ran.push_back(n);
  }, arg<std::int64_t>("n")));
  r.add(async("probe_open", access::anyone, [&] { open_gate.set_value(); }));
  r.add(sync("probe_sign_in", access::anyone, [](Call& call) { call.session().sign_in({.user_id = 7, .username = "u", .role = "admin", .home_firm_id = {}}); }));
  r.add(sync("probe_signed_in", access::anyone, [](Call& call) { return call.session().current().has_value(); }));
  Dispatcher dispatcher(Services{}, std::move(r));

  std::vector<std::future<Answer>> answers;
  auto submit = [&](std::string_view name, std::string body) {
    auto answered = std::make_shared<std::promise<Answer>>();
    answers.push_back(answered->get_future());
    dispatcher.submit(name, Body{nlohmann::json::parse(body)},
                      [answered](Answer a) { answered->set_value(std::move(a)); });
  };
  submit("probe_block", "{}");
  submit("probe_sign_in", "{}");
  for (int n = 0; n < 20; ++n) submit("probe_record", R"({"n":)" + std::to_string(n) + "}");
  dispatcher.submit_sign_out();
  submit("probe_signed_in", "{}");
  // Held up behind nothing: it opens the gate the first command waits for.
  submit("probe_open", "{}");
  submit("no_such_command", "{}");

  EXPECT_EQ(answers[0].get(), ok("true"));
  EXPECT_EQ(answers[1].get(), ok("null"));
  for (int n = 0; n < 20; ++n) EXPECT_EQ(answers[2 + n].get(), ok("null"));
  EXPECT_EQ(answers[22].get(), ok("false"));  // signed out after the sign-in before it
  EXPECT_EQ(answers[23].get(), ok("null"));
  EXPECT_EQ(answers[24].get(), err("Command no_such_command not found"));
  std::vector<std::int64_t> in_order(20);
  std::iota(in_order.begin(), in_order.end(), 0);
  EXPECT_EQ(ran, in_order);
  ASSERT_EQ(sync_threads.size(), 1u);
  EXPECT_NE(*sync_threads.begin(), std::this_thread::get_id());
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
