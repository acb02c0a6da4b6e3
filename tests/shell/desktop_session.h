// What the tests of the real window share: one private X display and GTK for
// the whole test program, with every data folder in a sandbox, and a way to
// run the main loop until something has happened.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/main_thread.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace orv::test {

struct DesktopSession {
  DataSandbox sandbox;
  VirtualDisplay display;  // started after the sandbox, so GTK sees its folders
  std::string error;
  // Every address the desktop was asked to open, one a line (see below).
  std::filesystem::path opened_log() const { return sandbox.root() / "opened.log"; }
};

// The desktop's default handler of web addresses, folders and files is a
// recorder that appends what it was given to opened_log(); no session bus
// exists, so there is no file manager to ask.
inline void install_recording_handler(DesktopSession& s) {
  namespace fs = std::filesystem;
  const fs::path recorder = s.sandbox.root() / "record-open";
  std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << s.opened_log().string() << "'\n";
  fs::permissions(recorder, fs::perms::owner_all);
  const fs::path applications = s.sandbox.root() / "data" / "applications";
  fs::create_directories(applications);
  std::ofstream(applications / "orvelline-test-recorder.desktop")
      << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.string() << " %u\n"
      << "MimeType=x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;text/plain;\n";
  fs::create_directories(s.sandbox.root() / "config");
  std::ofstream(s.sandbox.root() / "config" / "mimeapps.list")
      << "[Default Applications]\n"
      << "x-scheme-handler/https=orvelline-test-recorder.desktop\n"
      << "x-scheme-handler/mailto=orvelline-test-recorder.desktop\n"
      << "inode/directory=orvelline-test-recorder.desktop\n"
      << "text/plain=orvelline-test-recorder.desktop\n";
  s.sandbox.env().set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (s.sandbox.root() / "no-bus").string());
}

// Starts the display and GTK once; the window's thread is the caller's. The
// session ends with the test program (the display stopped, the sandbox
// removed). Check error() before use.
inline DesktopSession* desktop_session() {
  static DesktopSession session;
  static const bool started = [] {
    session.sandbox.env().set("GSETTINGS_BACKEND", "memory");
    install_recording_handler(session);
    if (!session.display.ok()) {
      session.error = session.display.error();
    } else if (!gtk_init_check(nullptr, nullptr)) {
      session.error = "GTK could not open " + session.display.name();
    } else {
      shell::adopt_main_thread();
    }
    return true;
  }();
  (void)started;
  return &session;
}

inline bool spin_until(const std::function<bool()>& done, int timeout_ms = 15000) {
  return shell::spin_main_loop_until(done, timeout_ms);
}

// Runs the body of an async JS function in the page and answers the JSON
// text of what it returns ("script failed: ..." when it throws, empty when it
// never finishes).
inline std::string run_page_script(WebKitWebView* view, const std::string& body, int timeout_ms = 15000) {
  struct Outcome {
    bool done = false;
    std::string json;
  } outcome;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          char* text = jsc_value_to_json(value, 0);
          out->json = text ? text : "undefined";
          g_free(text);
          g_object_unref(value);
        } else {
          out->json = std::string("script failed: ") + error->message;
          g_error_free(error);
        }
        out->done = true;
      },
      &outcome);
  spin_until([&] { return outcome.done; }, timeout_ms);
  return outcome.json;
}

}  // namespace orv::test
