// Where Orvelline keeps its files. The Windows local application-data folder
// maps to the XDG data folder here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orv::platform {

// The variable's value when it is set and valid UTF-8 (an empty value too);
// nothing when it is unset or not valid Unicode.
std::optional<std::string> env_text(const char* name);

// $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share;
// nothing when neither can be known.
std::optional<std::filesystem::path> local_app_data();

// <local app data>/orvelline_modular, or ./orvelline_modular when the
// application-data folder is unknown.
std::filesystem::path app_folder();

// The folder named by the environment variable (an empty value is the current
// folder), else `sub` inside app_folder(). Not created here.
std::filesystem::path env_folder_or(const char* env_name, const std::string& sub);

// Whether the path names an existing regular file (a link to one counts): no
// folder, device or FIFO. Any error answers false.
bool names_regular_file(const std::filesystem::path& path);

// The path made absolute with ".", ".." and every symbolic link resolved (a
// part that does not exist yet is only normalised); an empty path is the
// current folder. Nothing when it cannot be resolved.
std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path);

// Whether the path, once resolved, is the folder or lies inside it (the
// folder resolved too). Whole components are compared: /data/auth2 is not
// inside /data/auth.
bool resolves_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace orv::platform
