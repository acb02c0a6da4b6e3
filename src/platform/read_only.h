// The read-only mark of a file: the Windows read-only attribute maps to the
// write permission bits here. Root ignores them, so callers keep their own
// record of what is frozen and treat this mark as a courtesy to other programs.
#pragma once

#include <filesystem>
#include <system_error>

#include "core/result.h"

namespace orv::platform {

// Read-only clears every write bit; writable again sets the owner's write bit.
// Other permission bits stay as they are. A missing file is an error.
Result<void, std::error_code> set_read_only(const std::filesystem::path& file, bool read_only);

}  // namespace orv::platform
