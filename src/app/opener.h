// Handing links, folders and files to the desktop, as a seam: the window
// supplies the real one, tests a recording stand-in.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace orv::app {

class Opener {
 public:
  virtual ~Opener() = default;
  // An http, https, mailto or tel address, already checked by the caller.
  virtual Result<void, std::string> open_url(const std::string& url) = 0;
  // Shows the item selected in the file manager (or opens its folder).
  virtual Result<void, std::string> reveal_item(const std::filesystem::path& path) = 0;
  // Opens a file or folder with its default program.
  virtual Result<void, std::string> open_path(const std::filesystem::path& path) = 0;
};

}  // namespace orv::app
