/*
 * Picks the folder of delivered files from an environment setting, or else from where the running
 * executable lives.
 */
#include "platform/resource_folder.h"

#include <system_error>

#include "platform/folders.h"

namespace orv::platform {

Result<std::filesystem::path, std::string> resource_folder() {
  namespace fs = std::filesystem;
  if (auto dir = env_text("ORVELLINE_RESOURCE_DIR"); dir && !dir->empty()) return fs::path(*dir);

  std::error_code ec;
  // On Linux, /proc/self/exe is a link to the running executable.
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return unexpected(ec.message());
  const auto exe_dir = exe.parent_path();
  auto installed = (exe_dir / ".." / "share" / "orvelline").lexically_normal();
  // An error from is_directory is treated like a missing folder, falling through to the
  // executable's folder.
  if (fs::is_directory(installed, ec)) return installed;
  return exe_dir;
}

}  // namespace orv::platform
