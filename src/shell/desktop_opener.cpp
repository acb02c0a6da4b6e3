/*
 * Opens links and files with their default handler and reveals items in the file manager. launch
 * runs GIO's default-handler launch on the window's thread through run_on_main. file_uri turns a
 * path into the file URI that both launch and show_in_file_manager take. reveal_item first asks
 * the file manager to select the item; if that fails, it opens the item's parent folder instead.
 */
#include "shell/desktop_opener.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "shell/main_thread.h"

namespace orv::shell {
namespace {

namespace fs = std::filesystem;

// Bounds the synchronous D-Bus call, so a stuck file manager holds the caller at most five seconds
// before reveal_item falls back to opening the folder.
constexpr int kFileManagerTimeoutMs = 5000;

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFreeText {
  void operator()(char* p) const { g_free(p); }
};
using TextPtr = std::unique_ptr<char, GFreeText>;

// The default handler of the address, started on the window's display.
Result<void, std::string> launch(const std::string& uri) {
  // An empty result means the lambda never ran on the window's thread, which is reported as a
  // closed window.
  auto launched = run_on_main([&]() -> Result<void, std::string> {
    GAppLaunchContext* context = nullptr;
    if (GdkDisplay* display = gdk_display_get_default()) {
      context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));
    }
    GError* raw = nullptr;
    const gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), context, &raw);
    // The context is released before the outcome is checked, so it is freed on success and on
    // failure.
    if (context) g_object_unref(context);
    ErrorPtr error(raw);
    // GIO can fail without filling an error, hence the fallback text.
    if (!ok) return unexpected(std::string(error ? error->message : "no handler"));
    return {};
  });
  if (!launched) return unexpected(std::string("the window has closed"));
  return *launched;
}

Result<std::string, std::string> file_uri(const fs::path& path) {
  std::error_code ec;
  // g_filename_to_uri refuses relative names, so the path is made absolute first.
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return unexpected(ec.message());
  GError* raw = nullptr;
  TextPtr uri(g_filename_to_uri(absolute.c_str(), nullptr, &raw));
  ErrorPtr error(raw);
  if (!uri) return unexpected(std::string(error ? error->message : "not a file name"));
  return std::string(uri.get());
}

Result<void, std::string> show_in_file_manager(const std::string& uri) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  ErrorPtr error(raw);
  if (!bus) return unexpected(std::string(error ? error->message : "no session bus"));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  // The first error was already taken by `error`, so `raw` must be null before it is passed again.
  raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
      kFileManagerTimeoutMs, nullptr, &raw);
  error.reset(raw);
  g_object_unref(bus);
  // A null reply covers both a timeout and the absence of any owner of the FileManager1 name.
  if (!reply) return unexpected(std::string(error ? error->message : "no file manager"));
  g_variant_unref(reply);
  return {};
}

}  // namespace

Result<void, std::string> DesktopOpener::open_url(const std::string& url) {
  if (auto opened = launch(url); !opened) {
    return unexpected("failed to open " + url + ": " + opened.error());
  }
  return {};
}

Result<void, std::string> DesktopOpener::reveal_item(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    return unexpected("failed to reveal " + path.string() + ": no such file or folder");
  }
  auto uri = file_uri(path);
  if (!uri) return unexpected("failed to reveal " + path.string() + ": " + uri.error());
  if (show_in_file_manager(*uri)) return {};

  auto folder = file_uri(fs::absolute(path, ec).parent_path());
  if (!folder) return unexpected("failed to reveal " + path.string() + ": " + folder.error());
  if (auto opened = launch(*folder); !opened) {
    return unexpected("failed to reveal " + path.string() + ": " + opened.error());
  }
  return {};
}

Result<void, std::string> DesktopOpener::open_path(const fs::path& path) {
  auto uri = file_uri(path);
  if (!uri) return unexpected("failed to open " + path.string() + ": " + uri.error());
  if (auto opened = launch(*uri); !opened) {
    return unexpected("failed to open " + path.string() + ": " + opened.error());
  }
  return {};
}

}  // namespace orv::shell
