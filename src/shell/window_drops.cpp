#include "shell/window_drops.h"

#include <memory>

#include <nlohmann/json.hpp>

namespace orv::shell {
namespace {

// The body of the function the page runs; its arguments are eventName, type
// and pathList. WebKit passes only plain values as arguments, so the paths
// travel as one JSON text, parsed in the page.
constexpr char kTellPage[] =
    "window.dispatchEvent(new CustomEvent(eventName, { detail: { type, paths: JSON.parse(pathList) } }));";

struct GFreeText {
  void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, GFreeText>;

bool is_uri_list(GtkSelectionData* data) {
  OwnedText name(gdk_atom_name(gtk_selection_data_get_target(data)));
  return name && std::string_view(name.get()) == "text/uri-list";
}

}  // namespace

std::vector<std::string> local_paths_of_uris(const char* const* uris) {
  std::vector<std::string> paths;
  for (; uris && *uris; ++uris) {
    gchar* host = nullptr;
    OwnedText path(g_filename_from_uri(*uris, &host, nullptr));
    OwnedText owned_host(host);
    if (!path) continue;
    if (host && std::string_view(host) != "localhost") continue;
    if (!g_utf8_validate(path.get(), -1, nullptr)) continue;
    paths.emplace_back(path.get());
  }
  return paths;
}

// The handlers only listen: each answers FALSE, so WebKit's own handling of
// the same event runs after it.
WindowDrops::WindowDrops(WebKitWebView* view) : view_(view) {
  g_object_ref(view_);
  g_signal_connect(view_, "drag-motion", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(on_leave), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data_received), this);
}

WindowDrops::~WindowDrops() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

void WindowDrops::dropped(const char* const* uris) {
  inside_ = false;
  tell_page("drop", local_paths_of_uris(uris));
}

void WindowDrops::tell_page(std::string_view type, const std::vector<std::string>& paths) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "eventName", g_variant_new_string(std::string(kWindowDragEvent).c_str()));
  g_variant_builder_add(&arguments, "{sv}", "type", g_variant_new_string(std::string(type).c_str()));
  g_variant_builder_add(&arguments, "{sv}", "pathList", g_variant_new_string(nlohmann::json(paths).dump().c_str()));
  webkit_web_view_call_async_javascript_function(view_, kTellPage, -1, g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
}

gboolean WindowDrops::on_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self) {
  auto* drops = static_cast<WindowDrops*>(self);
  if (!drops->inside_) {
    drops->inside_ = true;
    drops->awaiting_uris_ = false;
    drops->offered_uris_.clear();
    drops->tell_page("enter", {});
  } else {
    drops->tell_page("over", {});
  }
  return FALSE;
}

// GTK also sends a leave just before a drop; the offered URIs stay for it.
void WindowDrops::on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self) {
  auto* drops = static_cast<WindowDrops*>(self);
  drops->inside_ = false;
  drops->tell_page("leave", {});
}

// The URIs usually arrived while the drag moved; when they have not, the
// drop is told once they do.
gboolean WindowDrops::on_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self) {
  auto* drops = static_cast<WindowDrops*>(self);
  if (drops->offered_uris_.empty()) {
    drops->awaiting_uris_ = true;
    return FALSE;
  }
  std::vector<const char*> uris;
  for (const std::string& uri : drops->offered_uris_) uris.push_back(uri.c_str());
  uris.push_back(nullptr);
  drops->dropped(uris.data());
  drops->offered_uris_.clear();
  return FALSE;
}

void WindowDrops::on_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint,
                                   gpointer self) {
  if (!data || !is_uri_list(data)) return;
  auto* drops = static_cast<WindowDrops*>(self);
  gchar** uris = gtk_selection_data_get_uris(data);
  if (drops->awaiting_uris_) {
    drops->awaiting_uris_ = false;
    drops->dropped(uris);
  } else {
    drops->offered_uris_.clear();
    for (gchar** uri = uris; uri && *uri; ++uri) drops->offered_uris_.emplace_back(*uri);
  }
  g_strfreev(uris);
}

}  // namespace orv::shell
