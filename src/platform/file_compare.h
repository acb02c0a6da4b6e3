// Whether two files hold the same bytes, so a file handed in again can be
// recognised without storing a second copy.
#pragma once

#include <filesystem>

namespace orv::platform {

// True when both name readable regular files of equal size and equal bytes;
// anything else (a missing or unreadable file, a folder, FIFO or device, which
// is never waited on) answers false.
bool same_file_contents(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace orv::platform
