#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/atomic_file.h"

namespace orv::platform {
namespace {

std::error_code os_error(int code = errno) { return {code, std::system_category()}; }

// The empty file is made 0600 under a temporary name and closed before it
// takes its own name, which it never replaces: no descriptor of ours is ever
// open on a file that SQLite may be using.
std::error_code create_private_file(const std::filesystem::path& file) {
  auto made = AtomicFile::create(file, kPrivateFileMode);
  if (!made) return made.error().code;
  if (auto moved = made->commit_if_free(file); !moved) return moved.error().code;
  return {};
}

}  // namespace

std::error_code create_private_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  // The missing folders, innermost first.
  std::vector<std::filesystem::path> missing;
  for (auto at = folder; !at.empty(); at = at.parent_path()) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return os_error(ENOTDIR);
      break;
    }
    if (errno != ENOENT) return os_error();
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) == 0) continue;
    const int code = errno;
    struct stat st {};
    // Made meanwhile by another thread or process: fine when it is a folder.
    if (code == EEXIST && ::stat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    return os_error(code);
  }
  return {};
}

std::error_code make_private_file(const std::filesystem::path& file) {
  // Only by name: SQLite of this process may hold the file, and on Linux
  // closing any descriptor of it drops every lock the process holds on it,
  // in the middle of another connection's transaction.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) return os_error();
    const auto made = create_private_file(file);
    if (made != std::errc::file_exists) return made;
    // Made meanwhile by another thread or program: narrowed like any other.
    if (::stat(file.c_str(), &st) != 0) return os_error();
  }
  if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) {
    if (::chmod(file.c_str(), st.st_mode & 07700) != 0) return os_error();
  }
  return {};
}

}  // namespace orv::platform
