// The files and folders this process itself saved or exported. The page may
// ask the desktop to open one of these (or the folder holding one), and
// nothing else: a page that could open any path could run any program.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

namespace orv::app {

class SavedPaths {
 public:
  // Remembers a path just written (a file, or an exported folder).
  void remember(const std::filesystem::path& path);
  // For a remembered path or the folder that holds one: the path as checked
  // (links and "..", resolved), which is what must be opened, so that no
  // other reading of the page's spelling can reach anything else.
  std::optional<std::filesystem::path> openable(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;
  std::set<std::filesystem::path> folders_;
};

// The one list of the process: every command that writes a file records here.
SavedPaths& saved_paths();

}  // namespace orv::app
