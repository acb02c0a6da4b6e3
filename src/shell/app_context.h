// What the program is and what its one window shows, fixed at build time and
// checked once at start-up.
#pragma once

#include <string>

#include "core/result.h"

namespace orv::shell {

struct WindowConfig {
  std::string label;  // also the window's role for the window manager
  std::string title;
  int width = 0;
  int height = 0;
  std::string page;  // the stored front end's page the window opens
};

struct AppContext {
  std::string product;
  std::string version;
  std::string identifier;
  WindowConfig window;
};

// The exit status of every failed start.
inline constexpr int kStartupFailure = 101;

// Builds the context and checks that the stored page is present and intact.
Result<AppContext, std::string> build_context();

// build_context on a thread of its own with an 8 MiB stack, waited for.
Result<AppContext, std::string> build_context_on_thread();

}  // namespace orv::shell
