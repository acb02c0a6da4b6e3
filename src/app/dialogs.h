// Native file dialogs as a seam: the window supplies the GTK ones, tests a
// scripted stand-in. Calls block until the person answers; they are made from
// worker threads, never the window's own thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::app {

struct FileFilter {
  std::string name;                     // e.g. "PDF"
  std::vector<std::string> extensions;  // without the dot, matched case-insensitively
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Nothing when the person cancels.
  virtual std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                         const std::vector<FileFilter>& filters) = 0;
  virtual std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                        const std::vector<FileFilter>& filters) = 0;
  virtual std::optional<std::filesystem::path> pick_folder(const std::string& title) = 0;
  // Asks before replacing an existing file.
  virtual std::optional<std::filesystem::path> save_path(const std::string& title,
                                                         const std::string& suggested_name,
                                                         const std::vector<FileFilter>& filters) = 0;
};

}  // namespace orv::app
