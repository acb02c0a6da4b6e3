/*
 * Writes files so the target name shows either its old content or the whole new content. The bytes
 * go to a temporary file beside the target, made with mkostemp and chmodded, then fsynced and
 * closed. The file is then renamed over the target or, for the free-name calls, moved only onto a
 * name no file holds, and the folder is fsynced. AtomicFile owns the descriptor and the temporary
 * path, and a commit clears the path once the file has moved, so the destructor unlinks only an
 * uncommitted file. The copy and write helpers build an AtomicFile, fill it and commit it, and
 * replace_with_symlink follows the same steps with a link under a random name.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "core/names.h"
#include "platform/private_files.h"
#include "platform/random.h"
#include "platform/regular_file.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

// Reads errno when called, so it must come before any call that may change it; the Rename paths
// save errno first for that reason.
FileWriteError os_error(FileWriteError::Stage stage, int err = errno) {
  return FileWriteError{stage, std::error_code(err, std::system_category())};
}

// A bare file name has an empty parent; "." stands in so the temporary file and the folder sync
// use the current folder.
fs::path folder_of(const fs::path& target) {
  auto dir = target.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// Flushes the folder entry so a completed rename survives a crash; a folder that cannot be opened
// is skipped, since the new name is already in place.
void sync_folder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself has already happened
  ::close(fd);
}

// Six random bytes become twelve lowercase hex digits, two per byte, e.g. byte 0x0a gives "0a"; a
// failing random source reports stage Create with its code.
Result<std::string, FileWriteError> random_suffix() {
  unsigned char bytes[6];
  if (auto filled = random_bytes(bytes); !filled) {
    return unexpected(os_error(FileWriteError::Stage::Create, filled.error().code));
  }
  std::string out;
  for (const unsigned char b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

// ".<target's name>.tmp-<tail>" beside the target. A target name near the
// 255-byte limit keeps only its start here, so the temporary name fits too.
fs::path temp_path(const fs::path& target, std::string_view tail) {
  // The six bytes wrapped around the name are the leading "." and ".tmp-". Example: "report.csv"
  // with tail "XXXXXX" gives ".report.csv.tmp-XXXXXX".
  constexpr std::string_view kAdded = "..tmp-";
  auto name = target.filename().string();
  const std::size_t room = kMaxFileNameBytes - kAdded.size() - tail.size();
  if (name.size() > room) name.resize(room);
  return folder_of(target) / fmt::format(".{}.tmp-{}", name, tail);
}

}  // namespace

AtomicFile::AtomicFile(int fd, fs::path temp, fs::path target)
    : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}

// Clearing other.temp_ matters: a moved-from path is not promised to be empty, and the source's
// destructor would otherwise unlink the file now owned here.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)) {
  other.temp_.clear();
}

AtomicFile::~AtomicFile() { discard(); }

// Closes before unlinking; runs from the destructor, so a file never committed is removed, while a
// committed one has an empty temp_ and stays.
void AtomicFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

Result<AtomicFile, FileWriteError> AtomicFile::create(const fs::path& target,
                                                      std::optional<fs::perms> mode) {
  // mkostemp replaces the trailing XXXXXX in place with unique text and creates the file
  // exclusively with mode 0600.
  std::string name = temp_path(target, "XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return unexpected(os_error(FileWriteError::Stage::Create));
  // Wrapped at once so that a failing fchmod below drops it and the temporary file is unlinked.
  AtomicFile file(fd, name, target);
  // The mask keeps the permission, set-id and sticky bits and drops any others, such as those of
  // perms::unknown; fchmod is not cut by the umask, so 0600 stays 0600.
  const mode_t wanted = static_cast<mode_t>(mode.value_or(kPrivateFileMode)) & 07777;
  if (::fchmod(fd, wanted) != 0) return unexpected(os_error(FileWriteError::Stage::Create));
  return file;
}

Result<void, FileWriteError> AtomicFile::write(std::string_view bytes) {
  // write may take fewer bytes than asked; the loop advances past what was written and retries an
  // interrupted call.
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
  // Already closed, e.g. by an earlier commit_if_free that met a taken name, so there is nothing
  // left to flush.
  if (fd_ < 0) return {};
  if (::fsync(fd_) != 0) return unexpected(os_error(FileWriteError::Stage::Flush));
  // fd_ becomes -1 before close reports, so a failing close is never tried again by discard.
  if (::close(std::exchange(fd_, -1)) != 0) {
    return unexpected(os_error(FileWriteError::Stage::Flush));
  }
  return {};
}

Result<void, FileWriteError> AtomicFile::commit_if_free(const fs::path& target) {
  if (auto flushed = flush_and_close(); !flushed) return flushed;
  // RENAME_NOREPLACE fails with EEXIST instead of replacing; EINVAL or ENOSYS mean the file system
  // or kernel lacks it.
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    if (err != EINVAL && err != ENOSYS) return unexpected(os_error(FileWriteError::Stage::Rename, err));
    // A file system without an exclusive rename: a hard link fails on a taken name too.
    if (::link(temp_.c_str(), target.c_str()) != 0) return unexpected(os_error(FileWriteError::Stage::Rename));
    ::unlink(temp_.c_str());
  }
  // The temporary name no longer exists, so the destructor must not unlink anything.
  temp_.clear();
  sync_folder(folder_of(target));
  return {};
}

Result<void, FileWriteError> AtomicFile::commit() {
  if (auto flushed = flush_and_close(); !flushed) return flushed;
  // rename replaces any existing target in one step; on failure temp_ is kept and the destructor
  // removes the temporary file.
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

// Copies what is left of the source into the file.
Result<void, FileWriteError> copy_into(RegularFile& source, AtomicFile& file) {
  // Reads 64 KiB at a time; a read of 0 bytes ends the copy.
  std::string buffer(1 << 16, '\0');
  for (;;) {
    auto got = source.read(buffer);
    if (!got) return unexpected(FileWriteError{FileWriteError::Stage::Read, got.error()});
    if (*got == 0) return {};
    if (auto written = file.write(std::string_view(buffer.data(), *got)); !written) return written;
  }
}

Result<RegularFile, FileWriteError> open_source(const fs::path& path) {
  auto source = RegularFile::open(path);
  if (!source) return unexpected(FileWriteError{FileWriteError::Stage::Read, source.error()});
  return std::move(*source);
}

// Moves the written file to the first free name of the folder.
Result<fs::path, FileWriteError> commit_to_free_name(AtomicFile& file, const fs::path& folder,
                                                     const std::function<std::string(int)>& name_for) {
  // Each round retries the same closed temporary file under the next name. Example: with
  // name_for(1) and name_for(2) taken, two EEXIST failures lead to name_for(3). Any other error,
  // or reaching INT_MAX so that ++n cannot overflow, stops the loop.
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
  auto in = open_source(source);
  if (!in) return unexpected(in.error());
  // The source's mode goes to the copy, so the 0600 default does not apply here.
  auto file = AtomicFile::create(target, in->mode());
  if (!file) return unexpected(file.error());
  if (auto copied = copy_into(*in, *file); !copied) return copied;
  return file->commit();
}

Result<fs::path, FileWriteError> copy_file_to_free_name(const fs::path& source, const fs::path& folder,
                                                        const std::function<std::string(int)>& name_for,
                                                        fs::perms mode) {
  auto in = open_source(source);
  if (!in) return unexpected(in.error());
  // The temporary file is made beside the first candidate name, so every later move stays inside
  // the same folder.
  auto file = AtomicFile::create(folder / name_for(1), mode);
  if (!file) return unexpected(file.error());
  if (auto copied = copy_into(*in, *file); !copied) return unexpected(copied.error());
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
  // Up to 16 fresh random names; a symbolic link cannot be made through mkostemp, so a taken
  // temporary name (EEXIST) just leads to another try.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const auto suffix = random_suffix();
    if (!suffix) return unexpected(suffix.error());
    const auto temp = temp_path(target, *suffix);
    if (::symlink(link_text.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return unexpected(os_error(FileWriteError::Stage::Create));
    }
    // errno is saved before unlink, which could overwrite it.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      return unexpected(os_error(FileWriteError::Stage::Rename, err));
    }
    sync_folder(dir);
    return {};
  }
  // All 16 temporary names were taken, so the failure is reported as EEXIST at stage Create.
  return unexpected(os_error(FileWriteError::Stage::Create, EEXIST));
}

}  // namespace orv::platform
