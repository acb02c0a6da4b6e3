// Copying the prebuilt web front end (the `web_export` folder delivered with
// the program) to a folder the user picked.
#pragma once

#include <filesystem>
#include <system_error>

#include "core/result.h"
#include "modules/report/report_error.h"

namespace orv::report {

// Creates `destination` with any missing parents, then copies every entry of
// `source` into it: real folders by recursion, files and links (links to
// folders too) as themselves, replacing what is there of the same name. A link
// is never followed, in the source or inside the destination (a link found
// where a folder goes is replaced by the folder), so nothing is written
// outside `destination`. Stops at the first failure; what was copied stays. A
// destination inside the source is refused (the copy would never end).
Result<void, std::error_code> copy_dir_recursive(const std::filesystem::path& source,
                                                 const std::filesystem::path& destination);

// Where an export into the chosen folder goes: <chosen_folder>/web_export.
std::filesystem::path web_build_copy_path(const std::filesystem::path& chosen_folder);

// Copies <resource folder>/web_export to web_build_copy_path(chosen_folder),
// merging into an existing copy; answers the copy's path.
Result<std::filesystem::path, ReportError> export_web_build_to(
    const std::filesystem::path& chosen_folder);

}  // namespace orv::report
