// The content security policy both transports send with every file of the
// page: only the program's own scripts, styles and connections run, so markup
// that slips into the page from data cannot run a script. A feature that
// needs more widens this one line, with a window test. Frames show only the
// object addresses of PDFs the page drew itself (the working area's previews).
#pragma once

namespace orv::shell {

inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; connect-src 'self'; "
    "worker-src 'self'; object-src 'none'; frame-src blob:; base-uri 'none'; form-action 'none'";

}  // namespace orv::shell
