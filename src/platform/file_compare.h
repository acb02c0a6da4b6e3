// Whether two files hold the same bytes, so a file handed in again can be
// recognised without storing a second copy.
#pragma once

#include <filesystem>

namespace orv::platform {

// True when both name readable files of equal size and equal bytes; any error
// (a missing or unreadable file) answers false.
bool same_file_contents(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace orv::platform
