// The custom URI scheme that serves the stored front end to the web view:
// orvelline://localhost/<path>, registered secure (a secure context) and
// CORS-enabled, with no content-security-policy header.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace orv::shell {

inline constexpr std::string_view kScheme = "orvelline";
inline constexpr std::string_view kOrigin = "orvelline://localhost";

void register_asset_scheme(WebKitWebContext* context);

}  // namespace orv::shell
