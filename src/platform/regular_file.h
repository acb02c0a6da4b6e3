// Reading a file that someone else may have put in place (a document the
// person picked, a stored copy): it is opened without blocking, so a FIFO or
// device swapped in for the file can never hang the reader, and anything but
// a regular file is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "core/result.h"

namespace orv::platform {

class RegularFile {
 public:
  // The open file (a link to one counts). A path that names no regular file
  // fails with EINVAL, also when it was swapped for one after a check; any
  // other failure with the system's error.
  static Result<RegularFile, std::error_code> open(const std::filesystem::path& path);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&&) = delete;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  std::uintmax_t size() const { return size_; }
  std::filesystem::perms mode() const { return mode_; }
  // Fills the buffer as far as the file goes: fewer bytes only at its end.
  Result<std::size_t, std::error_code> read(std::span<char> buffer);

 private:
  RegularFile(int fd, std::uintmax_t size, std::filesystem::perms mode) : fd_(fd), size_(size), mode_(mode) {}

  int fd_ = -1;
  std::uintmax_t size_ = 0;
  std::filesystem::perms mode_{};
};

}  // namespace orv::platform
