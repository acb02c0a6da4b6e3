#include "app/saved_paths.h"

#include <system_error>

namespace orv::app {
namespace {

// Symbolic links and ".." resolved, so another spelling of a saved path is
// recognised and a link swapped in later is not.
std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return {};
  auto canonical = std::filesystem::weakly_canonical(absolute, ec);
  if (ec) canonical = absolute.lexically_normal();
  // "/a/b/" and "/a/b" name the same folder.
  if (!canonical.has_filename() && canonical.has_relative_path()) canonical = canonical.parent_path();
  return canonical;
}

}  // namespace

void SavedPaths::remember(const std::filesystem::path& path) {
  auto full = resolved(path);
  if (full.empty()) return;
  std::lock_guard lock(mutex_);
  folders_.insert(full.parent_path());
  paths_.insert(std::move(full));
}

std::optional<std::filesystem::path> SavedPaths::openable(const std::filesystem::path& path) const {
  if (path.empty()) return std::nullopt;
  auto full = resolved(path);
  if (full.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (paths_.contains(full) || folders_.contains(full)) return full;
  return std::nullopt;
}

SavedPaths& saved_paths() {
  static SavedPaths instance;
  return instance;
}

}  // namespace orv::app
