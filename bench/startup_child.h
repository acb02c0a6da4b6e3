// One side of bench/startup (the program, or the bare page): once its window
// is up, the page calls the bridge as soon as it exists, then makes 1,000
// sequential calls; the side prints
//   first_call_ns <steady clock, in ns, when the first call reached C++>
//   round_trip_ms <median time between calls arriving in C++>
//   ready
// and waits for its standard input to close (bench/startup reads its memory
// meanwhile) before it exits.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/main_thread.h"

namespace bench {

class StartupChild {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kCalls = 1000;

  StartupChild() { calls_.reserve(kCalls + 8); }

  // Every bridge message, as C++ first sees it.
  void message_arrived() { calls_.push_back(Clock::now()); }

  int fail(const std::string& why) const {
    std::fprintf(stderr, "startup: %s\n", why.c_str());
    return 1;
  }

  // `call` is a JavaScript function expression taking a name and returning
  // the promise of one bridge call.
  int run(WebKitWebView* view, const std::string& call) {
    call_ = call;
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    if (!orv::shell::spin_main_loop_until([&] { return !calls_.empty() && loaded_; }, 30000)) {
      return fail("the page never called the bridge");
    }
    const auto first = calls_.front();

    calls_.clear();
    bool done = false;
    const std::string loop = "const call = " + call_ + ";\nfor (let i = 0; i < n; i++) await call('bench');\nreturn n;";
    webkit_web_view_call_async_javascript_function(
        view, loop.c_str(), -1, g_variant_new_parsed("{'n': <%i>}", kCalls), nullptr, nullptr, nullptr,
        [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &done);
    if (!orv::shell::spin_main_loop_until([&] { return done; }, 60000) || calls_.size() != kCalls) {
      return fail("the round trips did not finish (" + std::to_string(calls_.size()) + " calls)");
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < calls_.size(); ++i) {
      gaps.push_back(std::chrono::duration<double, std::milli>(calls_[i] - calls_[i - 1]).count());
    }
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());

    std::printf("first_call_ns %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           first.time_since_epoch())
                                           .count()));
    std::printf("round_trip_ms %.6f\nready\n", gaps[gaps.size() / 2]);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
  }

 private:
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<StartupChild*>(data);
    // The first moment the page exists, it calls the bridge.
    if (event == WEBKIT_LOAD_COMMITTED) {
      const std::string first = "(" + self->call_ + ")('first'); undefined";
      webkit_web_view_evaluate_javascript(view, first.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (event == WEBKIT_LOAD_FINISHED) self->loaded_ = true;
  }

  std::vector<Clock::time_point> calls_;
  std::string call_;
  bool loaded_ = false;
};

}  // namespace bench
