/*
 * Works out the program's data folders from the environment and compares paths after resolving
 * them; every environment value passes through env_text, so text that is not valid UTF-8 counts as
 * unset.
 */
#include "platform/folders.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/text.h"

namespace orv::platform {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  std::string text(value);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::filesystem::path> local_app_data() {
  // A relative XDG_DATA_HOME is skipped, as the XDG base-directory rules ask, and the HOME-based
  // default is used instead.
  if (auto xdg = env_text("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    std::filesystem::path p(*xdg);
    if (p.is_absolute()) return p;
  }
  if (auto home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local" / "share";
  }
  return std::nullopt;
}

std::filesystem::path app_folder() {
  const auto base = local_app_data().value_or(std::filesystem::path("."));
  return base / "orvelline_modular";
}

std::filesystem::path env_folder_or(const char* env_name, const std::string& sub) {
  // Any set value wins, even an empty or relative one.
  if (auto value = env_text(env_name)) return std::filesystem::path(*value);
  return app_folder() / sub;
}

bool names_regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path) {
  std::error_code ec;
  // The path is made absolute first so that weakly_canonical resolves it from the current folder;
  // the existing part has its links resolved and the rest is only normalised.
  const auto absolute = std::filesystem::absolute(path.empty() ? std::filesystem::path(".") : path, ec);
  if (ec) return std::nullopt;
  auto resolved = std::filesystem::weakly_canonical(absolute, ec);
  if (ec) return std::nullopt;
  return resolved;
}

bool resolves_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto inner = resolved_path(path);
  const auto outer = resolved_path(folder);
  if (!inner || !outer) return false;
  // weakly_canonical keeps a trailing separator as an empty last component.
  auto outer_end = outer->end();
  if (outer_end != outer->begin() && std::prev(outer_end)->empty()) --outer_end;
  // Compares component by component. Example: /data/auth against /data/auth2 differs at the last
  // component, so false; /data/auth/x matches both folder components, so true.
  const auto [stop, _] = std::mismatch(outer->begin(), outer_end, inner->begin(), inner->end());
  return stop == outer_end;
}

}  // namespace orv::platform
