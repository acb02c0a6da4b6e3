// The loopback test mode: the stored front end and the dispatcher over HTTP on
// 127.0.0.1 only, for browser tests and front-end development.
//
//   GET /, GET /<asset>         the stored page and its files (no token);
//                               GET /?token=<token> also signs the back end
//                               out, as a reload of the window does
//   POST /ipc/<command>         header X-Orvelline-Token: <token>; the body is
//                               the JSON argument object, or raw bytes sent
//                               as application/octet-stream, with its
//                               Content-Length, at most app::kMaxBodyBytes;
//                               the name is percent-decoded. 200 with the JSON
//                               answer or 400 with the JSON error text.
//
// Every refusal is decided from the request's head, before its body is read:
// 403 for a Host other than this server or a missing or wrong token, 411 for
// a body of no stated length, 413 for one over the cap, 400 for a page load
// with a body, 431 for a head over its bounds. The first line on stdout, flushed at once, is
//   ORVELLINE_SERVE http://127.0.0.1:<port>/?token=<token>
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace orv::shell {

struct ServeOptions {
  int port = 0;  // 0 picks a free port
};

// Reads "--serve [--port N]"; nothing when the arguments are not serve mode.
std::optional<Result<ServeOptions, std::string>> parse_serve_arguments(const std::vector<std::string>& args);

// Serves until SIGINT or SIGTERM.
int run_serve(const ServeOptions& options);

}  // namespace orv::shell
