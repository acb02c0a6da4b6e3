// The program's two ways to run: the desktop window (the product) and the
// loopback test mode. Each returns the process's exit status; every failed
// start is reported on stderr with status 101.
#pragma once

namespace orv::shell {

// Runs the window until it is closed. argc/argv may carry GTK's own options.
int run_desktop(int argc, char** argv);

}  // namespace orv::shell
