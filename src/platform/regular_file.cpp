/*
 * Opens a path only when it names a regular file, and reads it in full-buffer steps. open checks
 * the type with stat before opening, then opens with O_NONBLOCK. It checks again with fstat on the
 * descriptor it actually got, clears O_NONBLOCK, and records the size and permission bits from
 * that fstat. RegularFile owns the descriptor: a move takes it and leaves -1 behind, and the
 * destructor closes it.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orv::platform {
namespace {

std::error_code last_error(int err = errno) { return {err, std::system_category()}; }

}  // namespace

Result<RegularFile, std::error_code> RegularFile::open(const std::filesystem::path& path) {
  // The type is looked at before the open too: opening some devices already
  // does something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return unexpected(last_error());
  // stat itself succeeded here, so a wrong type is reported as EINVAL rather than taken from
  // errno.
  if (!S_ISREG(st.st_mode)) return unexpected(last_error(EINVAL));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unexpected(last_error());
  // Built right after the open, so the descriptor is closed on every later failure return.
  RegularFile file(fd, 0, {});
  if (::fstat(fd, &st) != 0) return unexpected(last_error());
  if (!S_ISREG(st.st_mode)) return unexpected(last_error(EINVAL));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.size_ = static_cast<std::uintmax_t>(st.st_size);
  // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type bits.
  file.mode_ = static_cast<std::filesystem::perms>(st.st_mode & 07777);
  return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), mode_(other.mode_) {}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t, std::error_code> RegularFile::read(std::span<char> buffer) {
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd_, buffer.data() + got, buffer.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return unexpected(last_error());
    }
    // Zero means end of file, so a count below buffer.size() happens only there.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace orv::platform
