// A bulk intake of 200 small files (PDF, Excel and CSV; no images, so no OCR)
// for one client through intake_upload_paths, as the page sends it. Prints
// the files filed per second beside the rate it is compared with, and how the
// time of one file splits between copying it into the client's folder (the
// same copy the store makes, measured alone on the same files) and the rest,
// which is the database: opening the main database for each step, the rows,
// the audit trail and the checklist.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "dispatch_bench.h"
#include "platform/atomic_file.h"
#include "platform/private_files.h"

namespace {

namespace fs = std::filesystem;
using orv::bench::invoke;
using orv::bench::require;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 200;
// At least this many files a second: a batch of 200 within 20 s.
constexpr double kLeastFilesPerSecond = 10.0;

// Names that classify into every checklist type and "other", a few hundred
// bytes each.
std::vector<std::string> write_sources(const fs::path& dir) {
  const char* stems[] = {"Trial balance", "Form 24", "LHDN tax return", "Payroll EPF", "Board resolution", "scan"};
  const char* extensions[] = {"pdf", "xlsx", "csv"};
  fs::create_directories(dir);
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    const auto path = dir / (std::string(stems[i % 6]) + " " + std::to_string(i) + "." + extensions[i % 3]);
    std::ofstream(path) << std::string(512, static_cast<char>('a' + i % 26));
    paths.push_back(path.string());
  }
  return paths;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const auto root = orv::bench::make_data_folder();
  setenv("ORVELLINE_TESSERACT", (root / "no-tesseract").c_str(), 1);
  {
    orv::app::Dispatcher dispatcher(orv::app::Services{});
    require(invoke(dispatcher, "auth_create_firm", R"({"name":"Bench Firm"})"), "auth_create_firm");
    require(invoke(dispatcher, "auth_create_user",
                   R"({"req":{"username":"admin","password":"bench-pw","displayName":"A","role":"admin"}})"),
            "auth_create_user");
    require(invoke(dispatcher, "auth_login", R"({"username":"admin","password":"bench-pw"})"), "auth_login");
    require(invoke(dispatcher, "settings_set", R"({"key":"client.initial_password","value":"bench-first-pw"})"),
            "settings_set");
    require(invoke(dispatcher, "eng_create_client", R"({"req":{"firmId":1,"name":"Bench Client Sdn Bhd"}})"),
            "eng_create_client");

    const auto sources = write_sources(root / "sources");
    const nlohmann::json body = {{"firmId", 1},          {"userId", 1},           {"role", "admin"},
                                 {"clientId", 1},        {"autoCreateName", nullptr}, {"sources", sources}};
    auto start = Clock::now();
    auto answer = invoke(dispatcher, "intake_upload_paths", body.dump());
    const double batch = seconds_since(start);
    require(answer, "intake_upload_paths");
    const auto filed = nlohmann::json::parse(answer.json).at("outcomes").size();
    if (filed != static_cast<std::size_t>(kFiles)) {
      std::fprintf(stderr, "expected %d files filed, got %zu\n", kFiles, filed);
      return 1;
    }

    // The store's copy alone: each file written whole under a free name in a
    // private folder.
    const auto copies = root / "copies";
    fs::create_directories(copies);
    start = Clock::now();
    for (const auto& source : sources) {
      const auto name = fs::path(source).filename().string();
      auto copied = orv::platform::copy_file_to_free_name(
          source, copies, [&](int n) { return n == 1 ? name : std::to_string(n) + name; },
          orv::platform::kPrivateFileMode);
      if (!copied) return 1;
    }
    const double copying = seconds_since(start);

    const double per_file_ms = batch * 1000.0 / kFiles;
    const double copy_ms = copying * 1000.0 / kFiles;
    const double rate = kFiles / batch;
    std::printf("intake_upload_paths, one batch of %d small files (pdf, xlsx, csv) for one client\n", kFiles);
    std::printf("%-44s %8.1f files/s   limit at least %.1f   %s\n", "files filed per second", rate,
                kLeastFilesPerSecond, rate >= kLeastFilesPerSecond ? "within" : "OVER");
    std::printf("%-44s %8.2f ms\n", "time per file, whole intake", per_file_ms);
    std::printf("%-44s %8.2f ms   (%4.1f %%)\n", "  of which copying into the client's folder", copy_ms,
                100.0 * copy_ms / per_file_ms);
    std::printf("%-44s %8.2f ms   (%4.1f %%)\n", "  of which the database and the rest", per_file_ms - copy_ms,
                100.0 * (per_file_ms - copy_ms) / per_file_ms);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
