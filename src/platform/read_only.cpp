/*
 * Toggles a file's write bits with std::filesystem::permissions and passes the resulting error
 * code back as a failed Result.
 */
#include "platform/read_only.h"

namespace orv::platform {

namespace fs = std::filesystem;

Result<void, std::error_code> set_read_only(const fs::path& file, bool read_only) {
  std::error_code ec;
  if (read_only) {
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
  } else {
    // Only the owner's bit comes back, so group and others stay unwritable after a freeze and a
    // thaw.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  if (ec) return unexpected(ec);
  return {};
}

}  // namespace orv::platform
