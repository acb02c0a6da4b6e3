// Fuzzes the dispatcher with (command name, body) pairs. The input's first
// line is the name; the rest is the body: JSON when it parses, else raw bytes.
// Every call must answer exactly once, with valid JSON, without a crash or a
// sanitizer report. All files go to a temporary data folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/json_body.h"
#include "app/opener.h"
#include "app/scripted_dialogs.h"

namespace {

// Hands nothing to the desktop.
class QuietOpener final : public orv::app::Opener {
 public:
  orv::Result<void, std::string> open_url(const std::string&) override { return {}; }
  orv::Result<void, std::string> reveal_item(const std::filesystem::path&) override { return {}; }
  orv::Result<void, std::string> open_path(const std::filesystem::path&) override { return {}; }
};

std::filesystem::path data_folder;

void remove_data_folder() {
  std::error_code ec;
  std::filesystem::remove_all(data_folder, ec);
}

void point_data_into_temporary_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  data_folder = pattern;
  std::atexit(remove_data_folder);
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "ORVELLINE_AUTH_DIR",
                           "ORVELLINE_LEDGER_DIR", "ORVELLINE_EVAL_DIR", "ORVELLINE_REPORTS_DIR",
                           "ORVELLINE_RESOURCE_DIR"}) {
    setenv(name, (data_folder / name).c_str(), 1);
  }
  // No outside program or service is reachable from a fuzz run.
  setenv("ORVELLINE_TESSERACT", (data_folder / "no-tesseract").c_str(), 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (point_data_into_temporary_folder(), true);
  static QuietOpener opener;
  static orv::app::ScriptedDialogs dialogs;  // answers nothing: every dialog is cancelled
  static orv::app::Dispatcher dispatcher(orv::app::Services{.dialogs = &dialogs, .opener = &opener});
  (void)ready;

  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto newline = input.find('\n');
  std::string_view name = input.substr(0, newline);
  std::string_view rest = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  // Parsed as both transports parse bodies (long byte lists kept as bytes).
  auto parsed = orv::app::parse_json_body(rest);
  orv::app::Body body = parsed ? orv::app::Body{std::move(*parsed)}
                               : orv::app::Body{orv::app::RawBytes{std::string(rest)}};

  std::promise<orv::app::Answer> answered;
  auto answer = answered.get_future();
  dispatcher.invoke(name, std::move(body), [&answered](orv::app::Answer a) { answered.set_value(std::move(a)); });
  auto result = answer.get();
  // Every answer, result or error, is one JSON value.
  if (!nlohmann::json::accept(result.json)) {
    std::fprintf(stderr, "answer is not JSON: %s\n", result.json.c_str());
    std::abort();
  }
  return 0;
}
