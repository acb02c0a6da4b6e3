// Where the program finds the files delivered beside it (such as the prebuilt
// web build), as opposed to the data it keeps in the application-data folder.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace orv::platform {

// ORVELLINE_RESOURCE_DIR when set to a non-empty value (a test and packaging
// setting); else <folder of the executable>/../share/orvelline when that is a
// folder (an installed program); else the executable's own folder (a build
// tree or an unpacked copy). Fails only when the executable cannot be found,
// with the operating system's text.
Result<std::filesystem::path, std::string> resource_folder();

}  // namespace orv::platform
