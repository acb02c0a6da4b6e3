#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orv::platform {
namespace {

std::error_code os_error(int code = errno) { return {code, std::system_category()}; }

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
  const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return os_error();
  struct stat st {};
  std::error_code result;
  if (::fstat(fd, &st) != 0) {
    result = os_error();
  } else if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) {
    if (::fchmod(fd, st.st_mode & 07700) != 0) result = os_error();
  }
  ::close(fd);
  return result;
}

}  // namespace orv::platform
