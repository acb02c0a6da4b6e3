// Hands links, folders and files to the desktop: the default handler of a
// URL, the file manager with an item selected.
#pragma once

#include "app/opener.h"

namespace orv::shell {

class DesktopOpener final : public app::Opener {
 public:
  Result<void, std::string> open_url(const std::string& url) override;
  // Asks the file manager (org.freedesktop.FileManager1 on the session bus)
  // to show the item selected; without one, opens the item's folder.
  Result<void, std::string> reveal_item(const std::filesystem::path& path) override;
  Result<void, std::string> open_path(const std::filesystem::path& path) override;
};

}  // namespace orv::shell
