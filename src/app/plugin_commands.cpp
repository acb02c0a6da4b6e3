// The plugin commands granted to the page, to a signed-in user only. The page
// may open http, https, mailto and tel addresses, reveal an item in its folder
// and open a file or folder that the signed-in user saved or exported since
// signing in; every other "plugin:" command is refused by the dispatcher.
#include <string>

#include "app/commands.h"
#include "app/opener.h"
#include "app/refusals.h"

namespace orv::app {
namespace {

bool is_openable_address(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://", "mailto:", "tel:"}) {
    if (url.starts_with(scheme)) return true;
  }
  return false;
}

Result<void, std::string> open_url(Call& call, const std::string& url) {
  if (!is_openable_address(url)) return unexpected(refusal::address_not_openable(url));
  if (!call.services().opener) return unexpected(refusal::no_desktop());
  return call.services().opener->open_url(url);
}

Result<void, std::string> reveal_item_in_dir(Call& call, const std::string& path) {
  if (!call.services().opener) return unexpected(refusal::no_desktop());
  return call.services().opener->reveal_item(path);
}

// Opening any path would let the page run any program, so only what the
// signed-in user saved or exported (or its folder) is opened; other paths are
// refused as if the command were not granted. The desktop gets the path as
// checked.
Result<void, std::string> open_path(Call& call, const std::string& path) {
  const auto checked = call.session().openable(path);
  if (!checked) return unexpected(refusal::not_allowed_by_acl(call.command()));
  if (!call.services().opener) return unexpected(refusal::no_desktop());
  return call.services().opener->open_path(*checked);
}

}  // namespace

void add_plugin_commands(Registry& r) {
  r.add(sync("plugin:opener|open_url", access::signed_in, open_url, arg<std::string>("url")));
  r.add(sync("plugin:opener|reveal_item_in_dir", access::signed_in, reveal_item_in_dir, arg<std::string>("path")));
  r.add(sync("plugin:opener|open_path", access::signed_in, open_path, arg<std::string>("path")));
}

}  // namespace orv::app
