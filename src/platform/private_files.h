// The program's data stays with the account that runs it: the folders it
// creates are 0700, its database files and stored documents 0600, so other
// accounts of a shared computer read nothing.
#pragma once

#include <filesystem>
#include <system_error>

namespace orv::platform {

inline constexpr std::filesystem::perms kPrivateFileMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates the folder and its missing parents, each new one with mode 0700.
// Folders that exist keep their mode (they may be the user's own, such as
// the current folder). The empty path is the current folder.
std::error_code create_private_folders(const std::filesystem::path& folder);

// Creates the file empty with mode 0600 when it is missing (whatever the
// umask); an existing regular file of this account loses its group and other
// permissions. Never opens the file itself, so it is safe on a database that
// SQLite of this process holds: on Linux, closing any descriptor of a file
// drops every lock the process holds on it.
std::error_code make_private_file(const std::filesystem::path& file);

}  // namespace orv::platform
