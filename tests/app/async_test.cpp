// Asynchronous commands run on the worker pool: beside a synchronous command,
// several at once, answering from a worker thread; synchronous ones answer
// before invoke returns, or in order on the command thread when submitted,
// except that one waiting outside the program holds up no call behind it.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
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
#include "support/practice.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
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
  auto submit = [&](std::string_view name, std::string_view body) {
    answers.push_back(test::submitted(dispatcher, name, body));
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

// Waits (30 s at most) until a writer puts a line into the FIFO.
bool line_arrives(const fs::path& fifo) {
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  pollfd ready{fd, POLLIN, 0};
  const bool arrived = ::poll(&ready, 1, 30000) == 1 && (ready.revents & POLLIN) != 0;
  ::close(fd);
  return arrived;
}

// Lets a stand-in waiting on the FIFO go on: when asked, and in any case on
// the way out, so a failed test does not leave it waiting.
class Release {
 public:
  explicit Release(fs::path fifo) : fifo_(std::move(fifo)) {}
  ~Release() { let_go(O_NONBLOCK); }
  void let_go(int flags = 0) {
    if (done_) return;
    const int fd = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC | flags);
    if (fd < 0) return;
    done_ = ::write(fd, "go\n", 3) == 3;
    ::close(fd);
  }

 private:
  fs::path fifo_;
  bool done_ = false;
};

// A command that waits on an outside program (a stand-in OCR that runs until
// the test lets it go) takes its turn behind the call before it, whose write
// it reads, and then holds up no call behind it: a later one answers, and a
// page-load sign-out comes into force, while the OCR still runs as the user
// signed in at its turn.
TEST(SubmittedCommands, OneThatWaitsOutsideTakesItsTurnThenHoldsUpNoLaterCall) {
  test::DataSandbox sandbox;
  const auto started = sandbox.root() / "ocr-started";
  const auto release = sandbox.root() / "ocr-release";
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
  const auto program = sandbox.root() / "tesseract";
  std::ofstream(program) << "#!/bin/sh\necho started > '" << started.string() << "'\nread line < '"
                         << release.string() << "'\necho 'Scanned ledger 2024'\n";
  fs::permissions(program, fs::perms::owner_all);
  sandbox.env().set("ORVELLINE_TESSERACT", program.string());

  const auto scan = sandbox.root() / "scan.png";
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  auto r = app_registry();
  r.add(sync("probe_write_scan", access::anyone, [gate, scan] {
    gate.wait_for(20s);
    std::ofstream(scan) << "pixels";
  }));
  Dispatcher dispatcher(Services{}, std::move(r));
  test::make_practice(dispatcher);  // the admin signed in
  Release ocr_release(release);

  auto written = test::submitted(dispatcher, "probe_write_scan", "{}");
  auto ocr = test::submitted(dispatcher, "eng_ocr_image", nlohmann::json{{"path", scan.string()}}.dump());
  open_gate.set_value();
  ASSERT_TRUE(line_arrives(started)) << "the OCR never ran";
  EXPECT_EQ(written.get(), ok("null"));

  dispatcher.submit_sign_out();
  auto greeting = test::submitted(dispatcher, "greet", R"({"name":"Aina"})");
  auto clients = test::submitted(dispatcher, "eng_list_clients", "{}");
  ASSERT_EQ(greeting.wait_for(30s), std::future_status::ready) << "a quick call waited for the OCR";
  EXPECT_EQ(greeting.get(), ok(R"("Hello, Aina! You've been greeted from C++!")"));
  EXPECT_EQ(clients.get(), err("sign in first"));
  EXPECT_EQ(ocr.wait_for(0s), std::future_status::timeout);

  ocr_release.let_go();
  EXPECT_EQ(ocr.get(), ok(R"("Scanned ledger 2024")"));
}

// Once it has had its turn it acts as whoever was signed in then, even when
// it waits for a free worker until after a page-load sign-out.
TEST(SubmittedCommands, OneThatWaitsOutsideActsAsTheUserSignedInAtItsTurn) {
  test::DataSandbox sandbox;
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  auto r = app_registry();
  r.add(async("probe_hold", access::anyone, [gate] { gate.wait_for(20s); }));
  r.add(sync("probe_who", access::anyone, [](Call& call) {
          return call.user() ? call.user()->username : std::string("nobody");
        }).waits_outside());
  r.add(sync("probe_signed_in", access::anyone, [](Call& call) { return call.session().current().has_value(); }));
  Dispatcher dispatcher(Services{}, std::move(r));
  test::make_practice(dispatcher);  // the admin signed in

  // More than every worker: the call below waits for one after its turn.
  std::vector<std::future<Answer>> held;
  for (std::size_t i = 0; i < std::thread::hardware_concurrency() + ThreadPool::kMinThreads; ++i) {
    held.push_back(test::submitted(dispatcher, "probe_hold", "{}"));
  }
  auto who = test::submitted(dispatcher, "probe_who", "{}");
  dispatcher.submit_sign_out();
  EXPECT_EQ(test::submitted(dispatcher, "probe_signed_in", "{}").get(), ok("false"));
  open_gate.set_value();
  EXPECT_EQ(who.get(), ok(R"("admin")"));
  for (auto& answer : held) EXPECT_EQ(answer.get(), ok("null"));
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
