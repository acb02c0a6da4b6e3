// Dialogs that answer from a script instead of asking a person. Tests queue
// answers in memory; the real program, started with the test setting
// ORVELLINE_TEST_DIALOGS=<file>, takes them from that file so that browser
// tests can drive saves and exports.
//
// The file holds one answer per line, consumed from the top as dialogs are
// asked: a JSON string is a chosen path, a JSON array several chosen files,
// null a cancel. Blank lines are skipped; an empty script or an unreadable
// line cancels. Each question asked is appended as one JSON line to
// "<file>.asked" ({"kind","title","suggestedName","filters"}).
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"

namespace orv::app {

class ScriptedDialogs final : public Dialogs {
 public:
  enum class Kind { PickFile, PickFiles, PickFolder, SavePath };
  struct Request {
    Kind kind;
    std::string title;
    std::string suggested_name;
    std::vector<FileFilter> filters;
  };

  // Answers from an in-memory queue.
  ScriptedDialogs() = default;
  // Answers from the script file described above.
  explicit ScriptedDialogs(std::filesystem::path script_file);

  void answer(std::filesystem::path path);
  void answer(std::vector<std::filesystem::path> paths);
  void cancel();

  // Every question asked so far, in order.
  std::vector<Request> requests() const;

  std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                 const std::vector<FileFilter>& filters) override;
  std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                const std::vector<FileFilter>& filters) override;
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  std::optional<std::filesystem::path> save_path(const std::string& title,
                                                 const std::string& suggested_name,
                                                 const std::vector<FileFilter>& filters) override;

 private:
  using Answer = std::optional<std::vector<std::filesystem::path>>;  // none: cancelled
  Answer next(Request request);
  Answer next_from_file();
  void log_to_file(const Request& request) const;

  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> script_file_;
  std::deque<Answer> queue_;
  std::vector<Request> requests_;
};

// Scripted dialogs reading ORVELLINE_TEST_DIALOGS when it names a file path;
// nothing when the setting is unset or empty (the window's own dialogs then).
std::unique_ptr<Dialogs> scripted_dialogs_from_env();

}  // namespace orv::app
