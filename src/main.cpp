// orvelline                       the desktop window
// orvelline --serve [--port N]    the loopback test mode (127.0.0.1 only)
#include <cstdio>
#include <string>
#include <vector>

#ifdef ORV_WITH_SHELL
#include "shell/desktop.h"
#include "shell/serve.h"
#endif

int main(int argc, char** argv) {
#ifdef ORV_WITH_SHELL
  // Skips argv[0], so only the user's arguments are parsed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto serve = orv::shell::parse_serve_arguments(args)) {
    // A present answer holding an error is a bad serve argument. It is printed and the program
    // exits with 101, the same code a build without a window uses.
    if (!*serve) {
      std::fprintf(stderr, "orvelline: %s\n", serve->error().c_str());
      return 101;
    }
    return orv::shell::run_serve(**serve);
  }
  // With no serve request, the desktop receives the untouched argc and argv.
  return orv::shell::run_desktop(argc, argv);
#else
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "orvelline: this build has no window (configured with ORV_SHELL=OFF)\n");
  return 101;
#endif
}
