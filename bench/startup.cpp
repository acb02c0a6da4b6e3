// Start-up and bridge figures of the real window: from main() to the page's
// first bridge call, the round trip of greet over 1,000 sequential calls, and
// the memory of the three processes (the program, WebKit's web process and
// its network process). Needs a display: run under
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bench/startup
// (WEBKIT_DISABLE_DMABUF_RENDERER=1 is set here, as for a virtual display).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "shell/app_context.h"
#include "shell/desktop_dialogs.h"
#include "shell/desktop_opener.h"
#include "shell/main_thread.h"
#include "shell/window.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kCalls = 1000;
constexpr double kFirstCallLimitMs = 300;
constexpr double kRoundTripLimitMs = 0.4;
constexpr double kMemoryLimitMb = 400;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// VmRSS of a process in MiB; 0 when it cannot be read.
double rss_mb(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

struct Process {
  std::string pid;
  std::string name;
};

// The program's own child processes (WebKit's helpers).
std::vector<Process> children() {
  std::vector<Process> found;
  const std::string self = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    const std::string name = text.substr(text.find('(') + 1, close - text.find('(') - 1);
    char state = 0;
    int ppid = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && std::to_string(ppid) == self) {
      found.push_back({pid, name});
    }
  }
  return found;
}


using Milestones = std::vector<std::pair<const char*, Clock::time_point>>;

struct LoadWatch {
  bool* loaded;
  Milestones* milestones;
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* watch = static_cast<LoadWatch*>(data);
  static const char* const kNames[] = {"load started", "load redirected", "load committed", "load finished"};
  watch->milestones->emplace_back(kNames[event], Clock::now());
  if (event == WEBKIT_LOAD_COMMITTED) {
    webkit_web_view_evaluate_javascript(view, "window.__ORVELLINE__.invoke('greet', {name: 'first'}); undefined",
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (event == WEBKIT_LOAD_FINISHED) *watch->loaded = true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = Clock::now();
  using namespace orv;

  // Web data in a throwaway folder, as on a first start.
  char folder[] = "/tmp/orvelline-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (std::string(folder) + "/cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);

  Milestones milestones;
  auto context = shell::build_context_on_thread();
  milestones.emplace_back("context built", Clock::now());
  if (!context) return std::fprintf(stderr, "%s\n", context.error().c_str()), 1;
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run under xvfb-run -a -s \"-screen 0 1400x900x24\"\n");
    return 1;
  }
  milestones.emplace_back("GTK ready", Clock::now());
  shell::adopt_main_thread();
  shell::DesktopDialogs dialogs;
  shell::DesktopOpener opener;
  app::Dispatcher dispatcher({.dialogs = &dialogs, .opener = &opener});

  std::vector<Clock::time_point> calls;
  calls.reserve(kCalls + 8);
  bool loaded = false;
  shell::WindowHooks hooks{
      .invoke =
          [&](std::string_view name, app::Body body, app::Responder respond) {
            calls.push_back(Clock::now());
            dispatcher.submit(name, std::move(body), std::move(respond));
          },
      .page_started = [&] { dispatcher.submit_sign_out(); },
      .closed = [] {},
  };
  auto window = shell::Window::open(*context, std::move(hooks), fs::path(folder) / "webview");
  if (!window) return std::fprintf(stderr, "%s\n", window.error().c_str()), 1;
  WebKitWebView* view = (*window)->web_view();
  milestones.emplace_back("window shown, page requested", Clock::now());

  LoadWatch watch{&loaded, &milestones};
  // The first moment the page exists, it calls the bridge.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &watch);
  if (!orv::shell::spin_main_loop_until([&] { return !calls.empty() && loaded; }, 30000)) {
    std::fprintf(stderr, "the page never called the bridge\n");
    return 1;
  }
  const double first_call_ms = ms_between(started, calls.front());

  // 1,000 sequential round trips of greet, timed natively (the page's clock
  // has 1 ms resolution here).
  calls.clear();
  bool done = false;
  const auto loop_start = Clock::now();
  webkit_web_view_call_async_javascript_function(
      view,
      "for (let i = 0; i < n; i++) await window.__ORVELLINE__.invoke('greet', {name: 'bench'}); return n;", -1,
      g_variant_new_parsed("{'n': <%i>}", kCalls), nullptr, nullptr, nullptr,
      [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &done);
  if (!orv::shell::spin_main_loop_until([&] { return done; }, 60000) || calls.size() != static_cast<size_t>(kCalls)) {
    std::fprintf(stderr, "the round trips did not finish (%zu calls)\n", calls.size());
    return 1;
  }
  const double total_ms = ms_between(loop_start, Clock::now());
  std::vector<double> gaps;
  for (size_t i = 1; i < calls.size(); ++i) gaps.push_back(ms_between(calls[i - 1], calls[i]));
  std::sort(gaps.begin(), gaps.end());
  const double median_ms = gaps[gaps.size() / 2];
  const double p90_ms = gaps[gaps.size() * 9 / 10];

  double total_mb = rss_mb(std::to_string(getpid()));
  std::string parts = "program " + std::to_string(static_cast<int>(total_mb));
  for (const auto& child : children()) {
    const double mb = rss_mb(child.pid);
    total_mb += mb;
    parts += ", " + child.name + " " + std::to_string(static_cast<int>(mb));
  }

  for (const auto& [what, when] : milestones) std::printf("  %-32s %7.1f ms after main()\n", what, ms_between(started, when));
  std::printf("first bridge call after main():   %7.1f ms   (limit %.0f ms)\n", first_call_ms, kFirstCallLimitMs);
  std::printf("bridge round trip, greet x %d:  %7.3f ms median, %.3f ms p90, %.3f ms mean   (limit %.1f ms)\n",
              kCalls, median_ms, p90_ms, total_ms / kCalls, kRoundTripLimitMs);
  std::printf("memory of the three processes:     %7.0f MB RSS   (limit %.0f MB; %s)\n", total_mb, kMemoryLimitMb,
              parts.c_str());

  window->reset();
  shell::close_main_queue();
  dialogs.close();
  fs::remove_all(folder);
  return 0;
}
