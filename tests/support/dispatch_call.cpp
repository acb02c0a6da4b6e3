/*
 * Drives the dispatcher from tests and turns its callback answers into return values. call_body
 * invokes a command and blocks on a shared Pending until the responder fires or 30 s pass. call
 * parses JSON text first. submitted goes through submit and resolves a future. The responders own
 * their state jointly with the waiter, so a late answer still writes into live memory.
 */
#include "dispatch_call.h"

#include <condition_variable>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "records/write.h"

namespace orv::test {
namespace {

// Only the first answer is kept, while calls counts every time the responder runs.
struct Pending {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<app::Answer> answer;
  int calls = 0;
};

}  // namespace

app::Answer call_body(app::Dispatcher& dispatcher, std::string_view name, app::Body body) {
  auto pending = std::make_shared<Pending>();
  dispatcher.invoke(name, std::move(body), [pending](app::Answer answer) {
    std::lock_guard lock(pending->mutex);
    // Later answers are only counted, so the duplicate check below can see them.
    if (++pending->calls == 1) pending->answer = std::move(answer);
    pending->done.notify_all();
  });
  std::unique_lock lock(pending->mutex);
  bool answered = pending->done.wait_for(lock, std::chrono::seconds(30), [&] { return pending->answer.has_value(); });
  EXPECT_TRUE(answered) << name << " never answered";
  // On a timeout the answer's json is itself a JSON string.
  if (!answered) return {false, "\"no answer\""};
  // This only sees a second answer that arrived before this point.
  EXPECT_EQ(pending->calls, 1) << name << " answered more than once";
  return *pending->answer;
}

app::Answer call(app::Dispatcher& dispatcher, std::string_view name, std::string_view json_body) {
  return call_body(dispatcher, name, app::Body{nlohmann::json::parse(json_body)});
}

// If the responder ran twice, the second set_value would throw std::future_error.
std::future<app::Answer> submitted(app::Dispatcher& dispatcher, std::string_view name, std::string_view json_body) {
  auto answered = std::make_shared<std::promise<app::Answer>>();
  auto future = answered->get_future();
  dispatcher.submit(name, app::Body{nlohmann::json::parse(json_body)},
                    [answered](app::Answer answer) { answered->set_value(std::move(answer)); });
  return future;
}

std::string error_json(std::string_view text) {
  std::string out;
  // The error text in the form records::write_text produces, the same form an error answer
  // carries.
  records::write_text(out, text);
  return out;
}

}  // namespace orv::test

namespace orv::app {

// The hook gtest uses to print an Answer in failure messages.
void PrintTo(const Answer& answer, std::ostream* os) { *os << (answer.ok ? "ok " : "error ") << answer.json; }

}  // namespace orv::app
