// The window's start-up, bridge and memory beside a bare WebKitGTK page
// (bench/bare_page) in the same run. Each round starts both, one after the
// other, in alternating order, each with fresh data folders; each figure is
// the median over the rounds:
//   - from the start of the process to the page's first bridge call in C++;
//   - the bridge round trip (median time between 1,000 sequential calls);
//   - PSS and RSS summed over the process and every process below it (WebKit's
//     web and network processes, and anything they start).
// The program runs in its own rendering mode (shell/rendering_mode.h) and sets
// no other variable. Needs a display and a session bus:
//   xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session build/bench/startup [ROUNDS]
// (`startup --program` is the program's side of one round.)
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "shell/app_context.h"
#include "shell/desktop_dialogs.h"
#include "shell/desktop_opener.h"
#include "shell/main_thread.h"
#include "shell/window.h"
#include "startup_child.h"

// run_side copies this environment into each side's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The three ratios and the RSS limit are only printed beside the figures; nothing here enforces
// them.
constexpr double kFirstCallRatio = 1.3;
constexpr double kRoundTripRatio = 1.2;
constexpr double kPssRatio = 1.2;
constexpr double kRssLimitMb = 400;
// Used when no round count is given on the command line.
constexpr int kDefaultRounds = 7;

// The program's side: the real window, bridge and dispatcher, as run_desktop
// builds them.
int program_side(int argc, char** argv) {
  using namespace orv;
  // Made first so the invoke hook below can stamp each message's arrival.
  bench::StartupChild child;
  auto context = shell::build_context_on_thread();
  if (!context) return child.fail(context.error());
  // Without a display this fails and the side exits with status 1 before its window opens.
  if (!gtk_init_check(&argc, &argv)) return child.fail("no display");
  shell::adopt_main_thread();
  shell::DesktopDialogs dialogs;
  shell::DesktopOpener opener;
  app::Dispatcher dispatcher({.dialogs = &dialogs, .opener = &opener});
  shell::WindowHooks hooks{
      .invoke =
          [&](std::string_view name, app::Body body, app::Responder respond) {
            child.message_arrived();
            dispatcher.submit(name, std::move(body), std::move(respond));
          },
      .page_started = [&] { dispatcher.submit_sign_out(); },
      .closed = [] {},
  };
  // run_side points XDG_DATA_HOME at the round's fresh folder; /tmp is used only when it is unset.
  const char* data = std::getenv("XDG_DATA_HOME");
  auto window = shell::Window::open(*context, std::move(hooks), fs::path(data ? data : "/tmp") / "webview");
  if (!window) return child.fail(window.error());
  // Blocks until the parent closes this process's standard input after reading its memory.
  const int status = child.run((*window)->web_view(), "(name) => window.__ORVELLINE__.invoke('greet', {name})");
  window->reset();
  shell::close_main_queue();
  dialogs.close();
  return status;
}

struct Figures {
  double first_call_ms = 0;
  double round_trip_ms = 0;
  double pss_mb = 0;
  double rss_mb = 0;
  std::string processes;
};

// A field of /proc/PID/<file> in MiB ("VmRSS:" in status, "Pss:" in
// smaps_rollup); 0 when it cannot be read.
double proc_mb(int pid, const char* file, const std::string& field) {
  // Both fields are given in kB: a line "VmRSS:    123456 kB" reads as 123456 / 1024, about 120.6
  // MiB. A process that has ended or a missing field adds 0 to the sums.
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field)) return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
  }
  return 0;
}

// The process and every process below it, with their names.
std::vector<std::pair<int, std::string>> process_tree(int root) {
  // Maps each parent pid to its children's pid and name.
  std::multimap<int, std::pair<int, std::string>> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Skips entries such as "self" whose names are not all digits.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto open = text.find('(');
    // The name in parentheses may itself contain spaces or ')', so the state and parent pid are
    // read after the last ')'.
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2) {
      children.emplace(parent, std::pair{std::stoi(name), text.substr(open + 1, close - open - 1)});
    }
  }
  // Grows while it is walked, so an index is used: push_back would invalidate iterators. Each
  // process is visited once, children after parents.
  std::vector<std::pair<int, std::string>> tree{{root, "main"}};
  for (size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i].first);
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

// Runs one side to its "ready" line, reads its memory, and lets it end.
std::optional<Figures> run_side(const std::string& program, const std::vector<std::string>& args) {
  char folder[] = "/tmp/orvelline-startup-XXXXXX";
  if (!mkdtemp(folder)) return std::nullopt;
  const std::string root = folder;
  std::vector<std::string> environment;
  // Drops the four XDG variables and adds them back pointing under the round's folder, so every
  // side of every round starts with fresh data, cache, config and state.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("XDG_CACHE_HOME=") &&
        !entry.starts_with("XDG_CONFIG_HOME=") && !entry.starts_with("XDG_STATE_HOME=")) {
      environment.push_back(entry);
    }
  }
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
    environment.push_back(std::string(name) + "=" + root + "/" + name);
  }
  std::vector<char*> env_pointers;
  // These pointers point into `environment` and `argv_text`, which must outlive posix_spawn.
  for (auto& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int to_child[2];
  int from_child[2];
  // to_child carries nothing; its write end stays open here so the child waits on standard input
  // until it is closed below.
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  pid_t pid = 0;
  // Taken just before the spawn; first_call_ms is the child's steady-clock stamp minus this one,
  // both on the same machine's clock.
  const auto started = Clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copies of the child's ends, so reading from_child ends at EOF when the
  // child exits early.
  close(to_child[0]);
  close(from_child[1]);
  if (spawned != 0) return std::nullopt;

  Figures figures;
  long long first_ns = 0;
  bool ready = false;
  FILE* out = fdopen(from_child[0], "r");
  char line[256];
  // Each sscanf writes only when the line matches its pattern, so the two figures survive the
  // later lines; the loop stops at "ready" or EOF.
  while (!ready && std::fgets(line, sizeof line, out)) {
    std::sscanf(line, "first_call_ns %lld", &first_ns);
    std::sscanf(line, "round_trip_ms %lf", &figures.round_trip_ms);
    ready = std::string(line) == "ready\n";
  }
  if (ready) {
    const long long started_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    // For example first_ns - started_ns = 412,000,000 ns gives 412 ms.
    figures.first_call_ms = static_cast<double>(first_ns - started_ns) / 1e6;
    // The child is still waiting on standard input here, so its whole process tree can be read.
    for (const auto& [process, name] : process_tree(pid)) {
      const double rss = proc_mb(process, "status", "VmRSS:");
      figures.rss_mb += rss;
      figures.pss_mb += proc_mb(process, "smaps_rollup", "Pss:");
      figures.processes += (figures.processes.empty() ? "" : ", ") + name + " " + std::to_string(int(rss));
    }
  }
  // Closing the write end gives the child EOF, letting it exit so waitpid can reap it.
  close(to_child[1]);
  fclose(out);
  int status = 0;
  waitpid(pid, &status, 0);
  fs::remove_all(root);
  if (!ready) return std::nullopt;
  return figures;
}

// For an even count this takes the upper of the two middle values; with 7 rounds it is index 3.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void print_row(const char* what, const char* unit, double program, double bare, double limit) {
  // Ratio is program over bare page, so 1.20 means the program took 20% more.
  std::printf("%-24s program %8.3f %s   bare page %8.3f %s   ratio %5.2f   (limit %.2f)\n", what, program, unit,
              bare, unit, program / bare, limit);
}

}  // namespace

int main(int argc, char** argv) {
  // argv is shifted so program_side sees "--program" as its argv[0].
  if (argc > 1 && std::string(argv[1]) == "--program") return program_side(argc - 1, argv + 1);
  // A non-numeric argument reads as 0 through atoi and becomes 1 through max.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
  // Only warns; the rounds still run.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr, "startup: no session bus; run under dbus-run-session\n");
  }
  const std::string self = fs::read_symlink("/proc/self/exe");
  // The bare page is expected beside this benchmark's own executable.
  const std::string bare = (fs::path(self).parent_path() / "bare_page").string();

  std::vector<Figures> program_runs;
  std::vector<Figures> bare_runs;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      // (round + side) % 2 alternates which side starts: round 0 runs the program first, round 1
      // the bare page first.
      const bool program = (round + side) % 2 == 0;
      auto figures = program ? run_side(self, {"--program"}) : run_side(bare, {});
      // One side that fails any round ends the whole benchmark with status 1.
      if (!figures) {
        std::fprintf(stderr, "startup: the %s did not finish its round\n", program ? "program" : "bare page");
        return 1;
      }
      (program ? program_runs : bare_runs).push_back(*figures);
    }
  }
  // The pointer to member picks which field of each run feeds the median.
  auto med = [](const std::vector<Figures>& runs, double Figures::*figure) {
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(run.*figure);
    return median(values);
  };
  std::printf("medians of %d alternating rounds\n", rounds);
  print_row("first bridge call", "ms", med(program_runs, &Figures::first_call_ms), med(bare_runs, &Figures::first_call_ms),
            kFirstCallRatio);
  print_row("bridge round trip", "ms", med(program_runs, &Figures::round_trip_ms),
            med(bare_runs, &Figures::round_trip_ms), kRoundTripRatio);
  print_row("memory, PSS summed", "MB", med(program_runs, &Figures::pss_mb), med(bare_runs, &Figures::pss_mb),
            kPssRatio);
  std::printf("%-24s program %8.0f MB   (limit %.0f MB; last round: %s)\n", "memory, RSS summed",
              med(program_runs, &Figures::rss_mb), kRssLimitMb, program_runs.back().processes.c_str());
  std::printf("%-24s bare page %6.0f MB\n", "", med(bare_runs, &Figures::rss_mb));
  return 0;
}
