/*
 * Brings each path to one comparable spelling and keeps the saved paths and their parent folders
 * in two sets, so that holds answers yes for a saved file or the folder holding it.
 */
#include "app/saved_paths.h"

#include <system_error>

namespace orv::app {

std::filesystem::path SavedPaths::resolve(const std::filesystem::path& path) {
  if (path.empty()) return {};
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return {};
  auto canonical = std::filesystem::weakly_canonical(absolute, ec);
  // When weakly_canonical fails, the absolute path is still normalised lexically, but its symbolic
  // links are left unresolved.
  if (ec) canonical = absolute.lexically_normal();
  // "/a/b/" and "/a/b" name the same folder.
  if (!canonical.has_filename() && canonical.has_relative_path()) canonical = canonical.parent_path();
  return canonical;
}

void SavedPaths::add(const std::filesystem::path& resolved) {
  if (resolved.empty()) return;
  // Adding "/a/b/r.pdf" also makes "/a/b" holdable.
  folders_.insert(resolved.parent_path());
  paths_.insert(resolved);
}

bool SavedPaths::holds(const std::filesystem::path& resolved) const {
  return !resolved.empty() && (paths_.contains(resolved) || folders_.contains(resolved));
}

void SavedPaths::clear() {
  paths_.clear();
  folders_.clear();
}

}  // namespace orv::app
