#include "platform/folders.h"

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
  if (auto value = env_text(env_name)) return std::filesystem::path(*value);
  return app_folder() / sub;
}

bool names_regular_file(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace orv::platform
