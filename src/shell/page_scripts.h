// The script the window adds to the top frame of every page before the page's
// own scripts run: the command bridge the front end calls, the link-click
// handling that sends outside links to the desktop, and the replaced alert
// and confirm.
#pragma once

#include <string>
#include <string_view>

namespace orv::shell {

// The name under which the page posts to the shell
// (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view kBridgeHandler = "orvelline";

// The script for one page load, carrying that load's token.
std::string page_script(std::string_view token);

}  // namespace orv::shell
