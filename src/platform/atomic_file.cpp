#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/private_files.h"
#include "platform/random.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

FileWriteError os_error(FileWriteError::Stage stage, int err = errno) {
  return FileWriteError{stage, std::error_code(err, std::system_category())};
}

fs::path folder_of(const fs::path& target) {
  auto dir = target.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

void sync_folder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

Result<std::string, FileWriteError> random_suffix() {
  unsigned char bytes[6];
  if (auto filled = random_bytes(bytes); !filled) {
    return unexpected(os_error(FileWriteError::Stage::Create, filled.error().code));
  }
  std::string out;
  for (const unsigned char b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace

std::error_code move_if_free(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int err = errno;
  if (err != EINVAL && err != ENOSYS) return {err, std::system_category()};
  // A file system without an exclusive rename: a hard link fails on a taken name too.
  if (::link(from.c_str(), to.c_str()) != 0) return {errno, std::system_category()};
  ::unlink(from.c_str());
  return {};
}

AtomicFile::AtomicFile(int fd, fs::path temp, fs::path target)
    : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)) {
  other.temp_.clear();
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

Result<AtomicFile, FileWriteError> AtomicFile::create(const fs::path& target,
                                                      std::optional<fs::perms> mode) {
  const auto temp_pattern =
      folder_of(target) / fmt::format(".{}.tmp-XXXXXX", target.filename().string());
  std::string name = temp_pattern.string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return unexpected(os_error(FileWriteError::Stage::Create));
  AtomicFile file(fd, name, target);
  const mode_t wanted = static_cast<mode_t>(mode.value_or(kPrivateFileMode)) & 07777;
  if (::fchmod(fd, wanted) != 0) return unexpected(os_error(FileWriteError::Stage::Create));
  return file;
}

Result<void, FileWriteError> AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return unexpected(os_error(FileWriteError::Stage::Write));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void, FileWriteError> AtomicFile::flush_and_close() {
  if (fd_ < 0) return {};
  if (::fsync(fd_) != 0) return unexpected(os_error(FileWriteError::Stage::Flush));
  if (::close(std::exchange(fd_, -1)) != 0) {
    return unexpected(os_error(FileWriteError::Stage::Flush));
  }
  return {};
}

Result<void, FileWriteError> AtomicFile::commit_if_free(const fs::path& target) {
  if (auto flushed = flush_and_close(); !flushed) return flushed;
  if (auto ec = move_if_free(temp_, target)) return unexpected(FileWriteError{FileWriteError::Stage::Rename, ec});
  temp_.clear();
  sync_folder(folder_of(target));
  return {};
}

Result<void, FileWriteError> AtomicFile::commit() {
  if (auto flushed = flush_and_close(); !flushed) return flushed;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    return unexpected(os_error(FileWriteError::Stage::Rename));
  }
  temp_.clear();
  sync_folder(folder_of(target_));
  return {};
}

Result<void, FileWriteError> write_file_atomically(const fs::path& target, std::string_view bytes) {
  auto file = AtomicFile::create(target);
  if (!file) return unexpected(file.error());
  if (auto written = file->write(bytes); !written) return written;
  return file->commit();
}

namespace {

// An open regular file to copy from, with its mode.
class Source {
 public:
  static Result<Source, FileWriteError> open(const fs::path& path) {
    // O_NONBLOCK so that a FIFO in place of the file cannot hang the copy.
    Source source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (source.fd_ < 0) return unexpected(os_error(FileWriteError::Stage::Read));
    struct stat st {};
    if (::fstat(source.fd_, &st) != 0) return unexpected(os_error(FileWriteError::Stage::Read));
    if (!S_ISREG(st.st_mode)) return unexpected(os_error(FileWriteError::Stage::Read, EINVAL));
    ::fcntl(source.fd_, F_SETFL, ::fcntl(source.fd_, F_GETFL) & ~O_NONBLOCK);
    source.mode_ = static_cast<fs::perms>(st.st_mode & 07777);
    return source;
  }
  Source(Source&& other) noexcept : fd_(std::exchange(other.fd_, -1)), mode_(other.mode_) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (fd_ >= 0) ::close(fd_);
  }

  fs::perms mode() const { return mode_; }

  Result<void, FileWriteError> copy_into(AtomicFile& file) {
    std::string buffer(1 << 16, '\0');
    for (;;) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return unexpected(os_error(FileWriteError::Stage::Read));
      }
      if (n == 0) return {};
      if (auto written = file.write(std::string_view(buffer.data(), static_cast<std::size_t>(n))); !written) {
        return written;
      }
    }
  }

 private:
  explicit Source(int fd) : fd_(fd) {}
  int fd_ = -1;
  fs::perms mode_{};
};

// Moves the written file to the first free name of the folder.
Result<fs::path, FileWriteError> commit_to_free_name(AtomicFile& file, const fs::path& folder,
                                                     const std::function<std::string(int)>& name_for) {
  for (int n = 1;; ++n) {
    auto target = folder / name_for(n);
    auto moved = file.commit_if_free(target);
    if (moved) return target;
    if (moved.error().code != std::errc::file_exists || n == std::numeric_limits<int>::max()) {
      return unexpected(moved.error());
    }
  }
}

}  // namespace

Result<void, FileWriteError> copy_file_atomically(const fs::path& source, const fs::path& target) {
  auto in = Source::open(source);
  if (!in) return unexpected(in.error());
  auto file = AtomicFile::create(target, in->mode());
  if (!file) return unexpected(file.error());
  if (auto copied = in->copy_into(*file); !copied) return copied;
  return file->commit();
}

Result<fs::path, FileWriteError> copy_file_to_free_name(const fs::path& source, const fs::path& folder,
                                                        const std::function<std::string(int)>& name_for,
                                                        fs::perms mode) {
  auto in = Source::open(source);
  if (!in) return unexpected(in.error());
  auto file = AtomicFile::create(folder / name_for(1), mode);
  if (!file) return unexpected(file.error());
  if (auto copied = in->copy_into(*file); !copied) return unexpected(copied.error());
  return commit_to_free_name(*file, folder, name_for);
}

Result<fs::path, FileWriteError> write_file_to_free_name(const fs::path& folder,
                                                         const std::function<std::string(int)>& name_for,
                                                         std::string_view bytes) {
  auto file = AtomicFile::create(folder / name_for(1));
  if (!file) return unexpected(file.error());
  if (auto written = file->write(bytes); !written) return unexpected(written.error());
  return commit_to_free_name(*file, folder, name_for);
}

Result<void, FileWriteError> replace_with_symlink(const fs::path& target, const fs::path& link_text) {
  const auto dir = folder_of(target);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const auto suffix = random_suffix();
    if (!suffix) return unexpected(suffix.error());
    const auto temp = dir / fmt::format(".{}.tmp-{}", target.filename().string(), *suffix);
    if (::symlink(link_text.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return unexpected(os_error(FileWriteError::Stage::Create));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      return unexpected(os_error(FileWriteError::Stage::Rename, err));
    }
    sync_folder(dir);
    return {};
  }
  return unexpected(os_error(FileWriteError::Stage::Create, EEXIST));
}

}  // namespace orv::platform
