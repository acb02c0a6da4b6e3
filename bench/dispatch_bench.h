// What the dispatcher benchmarks share: a throw-away data folder, a call
// through the dispatcher, the median of repeated runs and a figure printed
// beside its limit.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"

namespace orv::bench {

// A fresh folder with HOME, the XDG folders and ORVELLINE_AUTH_DIR inside it.
inline std::filesystem::path make_data_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::filesystem::path root = pattern;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    setenv(name, (root / "home").c_str(), 1);
  }
  setenv("ORVELLINE_AUTH_DIR", (root / "auth").c_str(), 1);
  return root;
}

// A synchronous command's answer.
inline app::Answer invoke(app::Dispatcher& dispatcher, const char* name, const std::string& body) {
  app::Answer answer;
  dispatcher.invoke(name, app::Body{nlohmann::json::parse(body)}, [&answer](app::Answer a) { answer = std::move(a); });
  return answer;
}

// Stops the benchmark when a setting-up call failed.
inline void require(const app::Answer& answer, const char* what) {
  if (answer.ok) return;
  std::fprintf(stderr, "%s failed: %s\n", what, answer.json.c_str());
  std::exit(1);
}

template <class F>
double median_micros(int runs, F&& work) {
  std::vector<double> times;
  times.reserve(runs);
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

// The medians of several pieces of work timed side by side: each run times
// every piece once, one after the other, so that a busy machine slows them
// alike rather than whichever happened to be measured during a burst.
template <class... F>
std::array<double, sizeof...(F)> medians_side_by_side(int runs, F&&... work) {
  std::array<std::vector<double>, sizeof...(F)> times;
  for (auto& t : times) t.reserve(runs);
  for (int i = 0; i < runs; ++i) {
    std::size_t at = 0;
    (
        [&] {
          auto start = std::chrono::steady_clock::now();
          work();
          times[at++].push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }(),
        ...);
  }
  std::array<double, sizeof...(F)> medians{};
  for (std::size_t k = 0; k < times.size(); ++k) {
    std::nth_element(times[k].begin(), times[k].begin() + runs / 2, times[k].end());
    medians[k] = times[k][runs / 2];
  }
  return medians;
}

inline void print_ratio(const char* what, double value, double reference, double limit) {
  const double ratio = value / reference;
  std::printf("%-48s %10.1f us   ratio %5.2f   limit %.1f   %s\n", what, value, ratio, limit,
              ratio <= limit ? "within" : "OVER");
}

}  // namespace orv::bench
