#include "shell/desktop.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>

#include "app/dispatcher.h"
#include "app/scripted_dialogs.h"
#include "platform/folders.h"
#include "shell/app_context.h"
#include "shell/desktop_dialogs.h"
#include "shell/desktop_opener.h"
#include "shell/main_thread.h"
#include "shell/window.h"

namespace orv::shell {
namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "orvelline: %s\n", message.c_str());
  return kStartupFailure;
}

gboolean quit_on_signal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int run_desktop(int argc, char** argv) {
  auto context = build_context_on_thread();
  if (!context) return fail(context.error());

  g_set_prgname("orvelline");
  g_set_application_name(context->product.c_str());
  if (!gtk_init_check(&argc, &argv)) {
    return fail("cannot open the display: set DISPLAY (or WAYLAND_DISPLAY) to a running display server");
  }
  if (argc > 1) return fail(std::string("unknown argument: ") + argv[1]);
  adopt_main_thread();

  DesktopDialogs dialogs;
  DesktopOpener opener;
  // Browser and window tests may script the dialogs (ORVELLINE_TEST_DIALOGS).
  const auto scripted = app::scripted_dialogs_from_env();
  app::Dispatcher dispatcher({.dialogs = scripted ? scripted.get() : &dialogs, .opener = &opener});

  WindowHooks hooks{
      // No command runs on the window's thread: it keeps painting and
      // answering while a long command (OCR, a large save) runs.
      .invoke = [&dispatcher](std::string_view name, app::Body body,
                              app::Responder respond) { dispatcher.submit(name, std::move(body), std::move(respond)); },
      .page_started = [&dispatcher] { dispatcher.submit_sign_out(); },
      .closed = [] { gtk_main_quit(); },
  };
  auto window = Window::open(*context, std::move(hooks), platform::app_folder() / "webview");
  if (!window) return fail(window.error());
  dialogs.set_parent((*window)->gtk_window());

  g_unix_signal_add(SIGINT, quit_on_signal, nullptr);
  g_unix_signal_add(SIGTERM, quit_on_signal, nullptr);
  gtk_main();

  // Release whatever still waits on the window's thread before the workers
  // are joined: queued replies and open dialogs answer "cancelled".
  close_main_queue();
  dialogs.close();
  return 0;
}

}  // namespace orv::shell
