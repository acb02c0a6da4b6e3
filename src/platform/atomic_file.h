// Replacing a file without ever leaving half of one: the new content goes to a
// temporary file in the target's folder, is flushed to disk and then renamed
// over the target in one step. A failure removes the temporary file and leaves
// whatever was at the target untouched.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/result.h"

namespace orv::platform {

struct FileWriteError {
  // Where the write failed, so callers can name the step in their own texts.
  enum class Stage { Create, Read, Write, Flush, Rename };
  Stage stage;
  std::error_code code;
  // The operating system's text for `code`.
  std::string message() const { return code.message(); }
};

// An open temporary file that becomes `target` on commit(). Dropped without a
// commit, the temporary file is removed.
class AtomicFile {
 public:
  // The file gets mode 0600 whatever the umask, also where it replaces a
  // file with another mode; pass `mode` to set another.
  static Result<AtomicFile, FileWriteError> create(
      const std::filesystem::path& target,
      std::optional<std::filesystem::perms> mode = std::nullopt);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  Result<void, FileWriteError> write(std::string_view bytes);
  // Flushes to disk, closes and renames over the target.
  Result<void, FileWriteError> commit();
  // Flushes to disk, closes and moves the file to `target` in the same folder
  // only while no file has that name. A taken name fails with EEXIST (stage
  // Rename) and keeps the temporary file for a try under another name.
  Result<void, FileWriteError> commit_if_free(const std::filesystem::path& target);

 private:
  AtomicFile(int fd, std::filesystem::path temp, std::filesystem::path target);
  Result<void, FileWriteError> flush_and_close();
  void discard();

  int fd_ = -1;
  std::filesystem::path temp_;
  std::filesystem::path target_;
};

// Creates or replaces `target` with exactly `bytes`, mode 0600.
Result<void, FileWriteError> write_file_atomically(const std::filesystem::path& target,
                                                   std::string_view bytes);

// Writes exactly `bytes` into `folder` under the first of name_for(1),
// name_for(2), ... that no file has, never replacing one, mode 0600. Answers
// the path used.
Result<std::filesystem::path, FileWriteError> write_file_to_free_name(
    const std::filesystem::path& folder, const std::function<std::string(int)>& name_for,
    std::string_view bytes);

// Creates or replaces `target` with a copy of the regular file `source`,
// keeping its permission bits.
Result<void, FileWriteError> copy_file_atomically(const std::filesystem::path& source,
                                                  const std::filesystem::path& target);

// Copies the regular file `source` into `folder` under the first of
// name_for(1), name_for(2), ... that no file has, never replacing one: the copy
// is written whole to a temporary file first, so no half-copied file is ever
// seen under the name. Answers the path used.
Result<std::filesystem::path, FileWriteError> copy_file_to_free_name(
    const std::filesystem::path& source, const std::filesystem::path& folder,
    const std::function<std::string(int)>& name_for, std::filesystem::perms mode);

// Creates or replaces `target` with a symbolic link holding `link_text`.
Result<void, FileWriteError> replace_with_symlink(const std::filesystem::path& target,
                                                  const std::filesystem::path& link_text);

}  // namespace orv::platform
