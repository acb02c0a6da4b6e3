// The files and folders the signed-in user saved or exported since signing
// in. The page may ask the desktop to open one of these (or the folder holding
// one), and nothing else: a page that could open any path could run any
// program. The list belongs to the session, which starts it afresh whenever
// the signed-in user changes.
#pragma once

#include <filesystem>
#include <set>

namespace orv::app {

// Not locked: the session that holds it guards it.
class SavedPaths {
 public:
  // The spelling compared and opened: absolute, with ".." and symbolic links
  // resolved, so another spelling of a saved path is recognised and a link
  // swapped in later is not. Empty when it cannot be made.
  static std::filesystem::path resolve(const std::filesystem::path& path);

  // Remembers a resolved path just written (a file, or an exported folder).
  void add(const std::filesystem::path& resolved);
  // Whether the resolved path is a remembered one or the folder holding one.
  bool holds(const std::filesystem::path& resolved) const;
  void clear();

 private:
  std::set<std::filesystem::path> paths_;
  std::set<std::filesystem::path> folders_;
};

}  // namespace orv::app
