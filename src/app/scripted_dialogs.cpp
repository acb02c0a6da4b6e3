/*
 * Answers the program's file dialogs from a queue or a script file instead of a person, and
 * records every question. Each dialog method builds a Request and goes through next. Under one
 * mutex, next logs the request to the file when one is set, stores it for requests(), then takes
 * an answer. The answer comes from the script file when one was given, else from the front of the
 * queue that answer and cancel fill. A missing answer means cancel, and the single-path dialogs
 * keep only the first path of an answer.
 */
#include "app/scripted_dialogs.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;

// These names are the "kind" field of each line in the .asked log.
const char* kind_name(ScriptedDialogs::Kind kind) {
  switch (kind) {
    case ScriptedDialogs::Kind::PickFile: return "pick_file";
    case ScriptedDialogs::Kind::PickFiles: return "pick_files";
    case ScriptedDialogs::Kind::PickFolder: return "pick_folder";
    case ScriptedDialogs::Kind::SavePath: return "save_path";
  }
  return "";
}

// An empty list counts as a cancel for the single-path dialogs.
std::optional<fs::path> first_of(const std::optional<std::vector<fs::path>>& answer) {
  if (!answer || answer->empty()) return std::nullopt;
  return answer->front();
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(fs::path script_file) : script_file_(std::move(script_file)) {}

void ScriptedDialogs::answer(fs::path path) {
  std::lock_guard lock(mutex_);
  // A single path is stored as a one-element list, so both kinds of answer share one queue.
  queue_.emplace_back(std::vector<fs::path>{std::move(path)});
}

void ScriptedDialogs::answer(std::vector<fs::path> paths) {
  std::lock_guard lock(mutex_);
  queue_.emplace_back(std::move(paths));
}

void ScriptedDialogs::cancel() {
  std::lock_guard lock(mutex_);
  queue_.emplace_back(std::nullopt);
}

std::vector<ScriptedDialogs::Request> ScriptedDialogs::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

ScriptedDialogs::Answer ScriptedDialogs::next(Request request) {
  std::lock_guard lock(mutex_);
  if (script_file_) log_to_file(request);
  requests_.push_back(std::move(request));
  // When a script file is set, the in-memory queue is never read.
  if (script_file_) return next_from_file();
  // An empty queue cancels at once instead of waiting.
  if (queue_.empty()) return std::nullopt;
  auto answer = std::move(queue_.front());
  queue_.pop_front();
  return answer;
}

// Reads the whole file, takes its first non-blank line, and writes back only the lines after it,
// so each dialog consumes one answer. Blank lines before the taken one are dropped from the
// rewrite. An unreadable or empty file yields no line, which cancels.
ScriptedDialogs::Answer ScriptedDialogs::next_from_file() {
  std::ifstream in(*script_file_);
  std::string line;
  std::optional<std::string> taken;
  std::ostringstream rest;
  while (std::getline(in, line)) {
    if (!taken && !trim(line).empty()) {
      taken = line;
      continue;
    }
    if (taken) rest << line << '\n';
  }
  in.close();
  if (!taken) return std::nullopt;
  (void)platform::write_file_atomically(*script_file_, rest.str());

  // Parsing does not throw. A malformed line gives a discarded value and null gives null, and
  // neither is a string or an array, so both cancel.
  const auto value = nlohmann::json::parse(*taken, nullptr, false);
  if (value.is_string()) return std::vector<fs::path>{value.get<std::string>()};
  if (!value.is_array()) return std::nullopt;
  std::vector<fs::path> paths;
  // Non-string items are skipped, so ["a", 1] gives one path. [] gives an empty list, which the
  // single-path dialogs treat as cancel.
  for (const auto& item : value) {
    if (item.is_string()) paths.emplace_back(item.get<std::string>());
  }
  return paths;
}

void ScriptedDialogs::log_to_file(const Request& request) const {
  nlohmann::json filters = nlohmann::json::array();
  for (const auto& filter : request.filters) {
    filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  }
  const nlohmann::json entry = {{"kind", kind_name(request.kind)},
                                {"title", request.title},
                                {"suggestedName", request.suggested_name},
                                {"filters", filters}};
  std::ofstream out(script_file_->string() + ".asked", std::ios::app);
  // The replace handler keeps invalid UTF-8 in a title from throwing while the line is written.
  out << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::optional<fs::path> ScriptedDialogs::pick_file(const std::string& title,
                                                   const std::vector<FileFilter>& filters) {
  return first_of(next({Kind::PickFile, title, {}, filters}));
}

std::vector<fs::path> ScriptedDialogs::pick_files(const std::string& title,
                                                  const std::vector<FileFilter>& filters) {
  // A cancel gives an empty list.
  return next({Kind::PickFiles, title, {}, filters}).value_or(std::vector<fs::path>{});
}

std::optional<fs::path> ScriptedDialogs::pick_folder(const std::string& title) {
  return first_of(next({Kind::PickFolder, title, {}, {}}));
}

std::optional<fs::path> ScriptedDialogs::save_path(const std::string& title,
                                                   const std::string& suggested_name,
                                                   const std::vector<FileFilter>& filters) {
  return first_of(next({Kind::SavePath, title, suggested_name, filters}));
}

std::unique_ptr<Dialogs> scripted_dialogs_from_env() {
  const auto file = platform::env_text("ORVELLINE_TEST_DIALOGS");
  // An empty setting is treated the same as an unset one.
  if (!file || file->empty()) return nullptr;
  return std::make_unique<ScriptedDialogs>(fs::path(*file));
}

}  // namespace orv::app
